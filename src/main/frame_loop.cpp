#include "main/frame_loop.h"

#include "app/app.h"
#include "app/file_facts.h"
#include "app/quit_request.h"
#include "app/task_turn.h"
#include "game/game_run.h"
#include "platform/clock.h"
#include "prepare/build_run.h"
#include "release/launcher_log.h"
#include "ui/main_window.h"
#include "ui/widgets/background.h"
#include "ui/window_title.h"
#include "update/update_check.h"
#include "update/update_install.h"
#include "window/window.h"

namespace scf {
namespace {

// How long a turn that changed nothing on screen waits for an event before it looks again (at
// timers such as "Copied" going back, and at workers that did not wake it).
constexpr double kIdleWaitSeconds = 0.25;
// The background's frame rate while the window does not have the focus, and the most of one
// processor it may use then: where frames are dear, the rate drops below 15.
constexpr int kUnfocusedFrameRate = 15;
constexpr double kUnfocusedBusyShare = 0.1;
// How long the launcher lets its last settings reach the disk when the session ends.
constexpr double kExitFlushSeconds = 1.0;

// The file facts follow the disc setting, and are looked at again as soon as a task ends.
void followFileFacts(App& app, bool& wasRunning) {
  app.filesWatcher.watch(fileFactsQuery(app));
  const bool running = anyTaskRunning(app);
  if (wasRunning && !running) app.filesWatcher.refresh();
  wasRunning = running;
  FileFacts facts;
  if (app.filesWatcher.takeNew(facts)) takeFileFacts(app, facts);
}

// The system ends the session: a running build or making run is stopped (as a stop keeps it)
// without asking anyone, and what is to be saved is saved.
void endSession(App& app) {
  const double now = nowSeconds();
  stopWorkForQuit(app, now);
  app.discCheck.stop(now);
  app.settingsWriter.flush(kExitFlushSeconds);
}

}  // namespace

void runFrameLoop(App& app, const TickFn& tick) {
  const double t0 = nowSeconds();
  // The first facts are looked at here, before the first frame; later ones on the worker.
  lookAtFilesNow(app);
  app.settingsWriter.start();
  bool wasRunning = anyTaskRunning(app);
  bool lastPresented = true;
  for (;;) {
    if (app.quitConfirmed) {
      stopWorkForQuit(app, nowSeconds());
      if (!installerRunning(app)) {
        logEvent("launcher closing: quit confirmed");
        break;
      }
    }
    const WindowEvents events = pollEvents();
    if (events.sessionEnd) {
      logEvent("launcher closing: the session ended or a signal asked it to end");
      endSession(app);
      break;
    }
    if (events.closeRequested && answerCloseRequest(app)) {
      logEvent("launcher closing: the window was closed");
      break;
    }
    if (events.lastInput != InputKind::none) app.lastInput = events.lastInput;
    const double now = nowSeconds();
    app.animTime = now - t0;
    pollTasks(app, now);
    followFileFacts(app, wasRunning);
    if (tick) tick(app);
    // Also while the window is minimised: the task bar shows the title.
    setWindowTitle(windowTitle(app));

    // Nothing is drawn while the game has the screen, or while the window cannot be seen
    // (a screenshot still gets its frame); such a turn waits up to 100 ms for events instead.
    if (app.game.windowHiddenForGame || (windowIdle() && app.screenshotRequest.empty())) {
      waitForEvents(0.1);
      continue;
    }
    // A frame that would look like the one on screen is not presented, and the loop then sleeps
    // until an event or a short timer; the moving background keeps its rate only while the
    // window has the focus.
    // The self-test's turns are its steps: they keep the focused pace whatever the focus.
    if (windowFocused() || app.everyTurnDraws) {
      setFrameRateLimit(60);
    } else {
      setFrameRateLimit(kUnfocusedFrameRate, kUnfocusedBusyShare);
    }
    beginFrame();
    drawBackground(app.animTime, app.settings.motion);
    drawMainWindow(app);
    const bool presented = endFrame(app.screenshotRequest, !events.any && !app.everyTurnDraws);
    app.screenshotRequest.clear();
    // After a presented frame the next turn comes at once: the GUI may need one more frame to
    // settle (a hover, a popup opening). Only a frame that changed nothing lets the loop sleep.
    if (!presented && !lastPresented) {
      waitForEvents(anyTaskRunning(app) ? 1.0 / 60.0 : kIdleWaitSeconds);
    }
    lastPresented = presented;
  }
  app.settingsWriter.flush(kExitFlushSeconds);
}

}  // namespace scf
