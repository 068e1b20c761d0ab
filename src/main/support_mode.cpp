/*
 * Makes a support package from the command line, without the window. It reads the release's layout
 * and settings and collects the user's folders, name and language into the package inputs. It then
 * opens the user's launcher log as the current log, so this run is recorded in it, and calls
 * makeSupportPackage. The outcome is added to text, and the current log is unset again before
 * returning.
 */
#include "main/support_mode.h"

#include "app/support_package.h"
#include "platform/build_info.h"
#include "platform/system_facts.h"
#include "platform/user_identity.h"
#include "release/launcher_log.h"
#include "release/launcher_settings.h"
#include "release/message.h"
#include "release/tr.h"
#include "release/video_settings.h"

namespace scf {

namespace {
// How long the text mode lets its log lines reach the disk before the package reads the log.
constexpr double kLogFlushSeconds = 5.0;
}  // namespace

bool runSupportPackage(const std::string& releaseFolder, const std::string& file,
                       std::string& text) {
  SupportInputs inputs;
  LauncherSettings settings;
  VideoSettings video;
  // openRelease fills the layout, settings, video settings and identity; only the disc from the
  // settings goes into the inputs, and the video settings are not used here.
  openRelease(releaseFolder, inputs.layout, settings, video, inputs.identity);
  inputs.disc = settings.disc;
  inputs.home = userHomeFolder();
  inputs.userName = userLoginName();
  inputs.language = std::string(language());
  inputs.folderHints = userFolderHints();

  LauncherLog log;
  log.open(inputs.layout.userLogsDir, inputs.home);
  setCurrentLog(&log);
  logEvent(std::string("start (text mode, support package): SCF Launcher ") + kLauncherVersion +
           " (commit " + kSourceCommit + ")");
  logEvent("system: " + systemDescription());
  // The flush comes before makeSupportPackage so that the start and system lines just written are
  // already in the log the package reads.
  log.flush(kLogFlushSeconds);

  Message error;
  const std::string path = makeSupportPackage(inputs, file, error);
  if (path.empty()) {
    logEvent("support package failed: " + say(error));
    text += say(message(N_("The support package could not be saved: %s."), {error})) + "\n";
  } else {
    logEvent("support package saved: " + path);
    text += say(message(N_("Support package saved: %s"), {literal(path)})) + "\n";
  }
  setCurrentLog(nullptr);
  return !path.empty();
}

}  // namespace scf
