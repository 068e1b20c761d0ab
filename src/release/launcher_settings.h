#pragma once

#include <string>

namespace scf {

// launcher.ini: the launcher's own state.
struct LauncherSettings {
  std::string disc;
  std::string language;
  bool motion = true;
  bool buildPending = false;
  bool built = false;
  double lastBuildSeconds = 0;
  double pendingBuildSeconds = 0;
  // How far the pending build's earlier runs got, in percent (0 when none or nothing is pending);
  // written only while above 0.
  int pendingBuildPercent = 0;
  bool updateCheck = true;
  // A making run of the enhanced textures began and has not ended by itself (it was stopped, or
  // the launcher ended under it); written only while set.
  bool enhancePending = false;
  // The last game closed unexpectedly: its exit code and crash report (empty when it left none),
  // kept until the next play so the Play tab still says it after a restart; written only while
  // set.
  bool gameFailed = false;
  int gameExitCode = 0;
  std::string gameCrashReport;

  // True when the file was read; a missing file leaves every field as it was.
  bool load(const std::string& path);
  // True when the file was replaced; the old file stays whole otherwise.
  bool save(const std::string& path) const;
  // The file's complete text as save writes it.
  std::string text() const;
};

}  // namespace scf
