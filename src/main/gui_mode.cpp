/*
 * Runs the launcher with a window. It builds the App, reads the release layout and any earlier
 * failures, and opens the window. It then applies the look and the launch options, and starts the
 * update check if the settings allow it. When a self-test disc is given, a Selftest ticks before
 * the caller's tick on each turn of the frame loop. After the loop the window is closed, and the
 * exit code is returned: 0, or the self-test's.
 */
#include "main/gui_mode.h"

#include <memory>

#include "app/app.h"
#include "app/build_actions.h"
#include "app/enhance_actions.h"
#include "app/game_launch.h"
#include "app/launch_options.h"
#include "app/resolve_layout.h"
#include "app/run_log.h"
#include "harness/selftest.h"
#include "imgui.h"
#include "main/frame_loop.h"
#include "main/update_recovery.h"
#include "platform/exe_path.h"
#include "platform/fatal_error.h"
#include "platform/user_identity.h"
#include "prepare/failure_record.h"
#include "release/launcher_log.h"
#include "release/release_layout.h"
#include "release/tr.h"
#include "ui/look_and_feel.h"
#include "window/gamepads.h"
#include "window/graphics_facts.h"
#include "window/window.h"

namespace scf {

std::string fatalErrorHint() {
  return tr(
      "To send the details to the makers, run scf-launcher --support-package: it saves a "
      "support package without opening a window.");
}

int runGuiMode(const LaunchOptions& options, const std::string& releaseFolder, const TickFn& tick) {
  auto app = std::make_unique<App>();
  resolveLayout(*app, releaseFolder);
  app->log.open(app->layout.userLogsDir, userHomeFolder());
  setCurrentLog(&app->log);
  restoreBuildFailure(*app);
  restoreEnhanceStop(*app);
  restoreGameFailure(*app);

  std::string error;
  if (!openWindow("SCF Launcher", 1120, 760, options.uiScale, error)) {
    logEvent("the window could not open: " + error);
    logEvent("launcher ended: exit code 1");
    showFatalError(error + "\n\n" + fatalErrorHint());
    // The App, whose log is the current one, is freed only after the last lines are logged.
    app.reset();
    return 1;
  }
  // The minimum size grows with the scale: 1.5 gives 1470 × 1050.
  setMinimumWindowSize(static_cast<int>(980 * uiScale), static_cast<int>(700 * uiScale));
  app->lastInput = startingInput();
  app->graphics = graphicsFacts();
  logStartFacts(*app, app->graphics);
  ImGui::StyleColorsDark();
  applyLookAndFeel();
  // An update cut short is finished or undone before anything else; the release is read again.
  if (recoverInterruptedUpdate(*app)) resolveLayout(*app, releaseFolder);
  if (!options.updateUrl.empty()) app->updateCheck.updateUrl = options.updateUrl;
  if (!options.downloadPrefix.empty()) app->updateInstall.downloadPrefix = options.downloadPrefix;
  app->launchArgs = options.launchArgs;
  app->updateInstall.launcherPath = exePath();
  app->updateNow = options.updateNow;
  if (app->settings.updateCheck) app->updateCheck.start(app->updateCheck.updateUrl, false);

  // The self-test starts after the update check would have started, and before the first turn.
  std::unique_ptr<Selftest> selftest;
  if (!options.selftestDisc.empty()) selftest = std::make_unique<Selftest>(options, *app);
  app->everyTurnDraws = selftest != nullptr;
  // The lambda holds selftest by reference; runFrameLoop returns before selftest is reset.
  const TickFn turn = [&selftest, &tick](App& current) {
    if (selftest) selftest->tick(current);
    if (tick) tick(current);
  };
  runFrameLoop(*app, turn);

  closeWindow();
  int exitCode = 0;
  if (selftest) {
    // The self-test's log is closed and its code read after the window is closed and before the
    // Selftest is freed.
    selftest->closeLog();
    exitCode = selftest->exitCode();
    selftest.reset();
  }
  logEvent("launcher ended: exit code " + std::to_string(exitCode));
  app.reset();
  return exitCode;
}

}  // namespace scf
