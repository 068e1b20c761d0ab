#include "release/launcher_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/atomic_file.h"
#include "release/ini_file.h"

namespace scf {

namespace {

std::string valueOf(const IniFile& file, const std::string& key) {
  const auto found = file.values.find(key);
  return found == file.values.end() ? std::string() : found->second;
}

double secondsOf(const std::string& text) {
  const double seconds = std::strtod(text.c_str(), nullptr);
  // "inf" or "nan" typed by hand would poison every later estimate and save.
  return std::isfinite(seconds) ? seconds : 0;
}

std::string formatSeconds(double seconds) {
  // A finite double can need over 300 digits without a decimal point; a cut text would save
  // another number.
  const int length = std::snprintf(nullptr, 0, "%.0f", seconds);
  if (length <= 0) return "0";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.0f", seconds);
  text.resize(static_cast<size_t>(length));
  return text;
}

const char* flag(bool value) {
  return value ? "1" : "0";
}

}  // namespace

bool LauncherSettings::load(const std::string& path) {
  // "#" may stand in a disc path, so launcher.ini has no comments after values.
  const IniFile file = readIniFile(path, false);
  if (!file.opened) return false;
  disc = valueOf(file, "disc");
  language = valueOf(file, "language");
  motion = valueOf(file, "motion") != "0";
  buildPending = valueOf(file, "build_pending") == "1";
  built = valueOf(file, "built") == "1";
  lastBuildSeconds = secondsOf(valueOf(file, "last_build_seconds"));
  pendingBuildSeconds = secondsOf(valueOf(file, "pending_build_seconds"));
  updateCheck = valueOf(file, "update_check") != "0";
  pendingBuildPercent = static_cast<int>(std::clamp<long long>(
      std::strtoll(valueOf(file, "pending_build_percent").c_str(), nullptr, 10), 0, 100));
  enhancePending = valueOf(file, "enhance_pending") == "1";
  const std::string failedCode = valueOf(file, "game_failed_code");
  gameFailed = !failedCode.empty();
  // An exit code is a 32-bit number on every system; a hand-edited one out of range is clamped.
  const long long code = std::strtoll(failedCode.c_str(), nullptr, 10);
  gameExitCode = static_cast<int>(std::clamp<long long>(code, INT32_MIN, INT32_MAX));
  gameCrashReport = gameFailed ? valueOf(file, "game_crash_report") : std::string();
  return true;
}

std::string LauncherSettings::text() const {
  std::string out = "# SCF Launcher's settings (the launcher writes this file).\n[launcher]\n";
  out += "disc = " + disc + "\n";
  out += "language = " + language + "\n";
  out += std::string("motion = ") + flag(motion) + "\n";
  out += std::string("build_pending = ") + flag(buildPending) + "\n";
  out += std::string("built = ") + flag(built) + "\n";
  out += "last_build_seconds = " + formatSeconds(lastBuildSeconds) + "\n";
  out += "pending_build_seconds = " + formatSeconds(pendingBuildSeconds) + "\n";
  out += std::string("update_check = ") + flag(updateCheck) + "\n";
  if (pendingBuildPercent > 0) {
    out += "pending_build_percent = " + std::to_string(pendingBuildPercent) + "\n";
  }
  if (enhancePending) out += "enhance_pending = 1\n";
  if (gameFailed) {
    out += "game_failed_code = " + std::to_string(gameExitCode) + "\n";
    if (!gameCrashReport.empty()) out += "game_crash_report = " + gameCrashReport + "\n";
  }
  return out;
}

bool LauncherSettings::save(const std::string& path) const {
  return writeFileAtomic(path, text());
}

}  // namespace scf
