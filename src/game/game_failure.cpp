/*
 * Turns the last game run's outcome into the failure card's texts and the copyable details. A
 * start error decides the title and advice, while the detail prefers the crash report path, then
 * the start error, then the exit code. The details text gathers identity, the known outcome
 * fields, and a bounded tail of the crash report.
 */
#include "game/game_failure.h"

#include <cstdint>
#include <deque>

#include "game/game_run.h"
#include "platform/build_info.h"
#include "platform/file_tail.h"
#include "platform/utf8_path.h"
#include "release/release_identity.h"
#include "release/release_layout.h"
#include "release/tr.h"

namespace scf {

bool gameFailureShown(const GameRun& game) {
  // A run whose game started and exited with code 0 without a new report leaves all three empty,
  // so no card shows.
  return !game.crashReport.empty() || game.closedUnexpectedly || !game.startError.empty();
}

std::string gameFailureTitle(const GameRun& game) {
  if (!game.startError.empty()) {
    return tr("The game could not start.");
  }
  return tr("The game closed unexpectedly.");
}

std::string gameFailureDetail(const GameRun& game) {
  if (!game.crashReport.empty()) return game.crashReport;
  if (!game.startError.empty()) return game.startError;
  // This is the fallback when neither text is set: exit code 3 gives "exit code 3".
  return "exit code " + std::to_string(game.gameExitCode);
}

std::string gameFailureAdvice(const GameRun& game) {
  if (!game.startError.empty()) {
    return tr(
        "Try again. If it does not start, copy the details and send them to us on our "
        "Portlog page (the link at the bottom).");
  }
  return tr(
      "Play again. If it happens again, copy the details and send them to us on our "
      "Portlog page (the link at the bottom), with the crash report if there is one.");
}

std::string gameDetails(const ReleaseLayout& layout, const GameRun& game,
                        const ReleaseIdentity& identity) {
  // As much of the crash report as a message can carry; a huge report must not hold the window.
  constexpr std::uintmax_t kReportTailBytes = 64 * 1024;
  constexpr std::size_t kReportTailLines = 80;
  std::string text = std::string("SCF Launcher ") + kLauncherVersion + " (" + kSourceCommit + ")\n";
  // A field nobody knows is left out rather than shown empty.
  const auto field = [&text](const char* name, const std::string& value) {
    if (!value.empty()) text += std::string(name) + value + "\n";
  };
  // The version and the build commit are joined by ", " only when both are known; with only a
  // commit the line starts at "game built from: ".
  std::string source = identity.releaseVersion;
  if (!identity.builtFromCommit.empty()) {
    source +=
        (source.empty() ? "" : ", ") + std::string("game built from: ") + identity.builtFromCommit;
  }
  field("Source: ", source);
  field("Game: ", game.startError.empty() ? std::string("closed unexpectedly")
                                          : std::string("could not start"));
  // A game that never started has no meaningful exit code, so a start error leaves this field out.
  if (game.startError.empty()) field("Exit code: ", std::to_string(game.gameExitCode));
  field("Start error: ", game.startError);
  field("Crash report: ", game.crashReport);
  field("Release folder: ", layout.releaseDir);
  std::deque<std::string> tail;
  // The tail is added only when there is a report and fileTail succeeds, headed by the report's
  // file name alone rather than its full path.
  if (!game.crashReport.empty() &&
      fileTail(game.crashReport, kReportTailBytes, kReportTailLines, tail)) {
    text += "\n--- " + utf8String(utf8Path(game.crashReport).filename()) + " ---\n";
    for (const std::string& line : tail)
      text += line + "\n";
  }
  return text;
}

}  // namespace scf
