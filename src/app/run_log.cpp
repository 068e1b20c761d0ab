/*
 * Writes the launcher's log lines for start-up facts, task starts and ends, and update check
 * answers. logTaskStart is called before a task's poll and logTaskEnd after it; both compare the
 * task against the RunLogWatch in App, so each start and end is written once. An ended task is
 * logged with its outcome, its run time and a detail for its kind. A task that failed without ever
 * being seen running is logged as unable to start, and only when its failure is new.
 */
#include "app/run_log.h"

#include <cstdio>

#include "app/app.h"
#include "platform/build_info.h"
#include "platform/system_facts.h"
#include "release/launcher_log.h"
#include "release/tr.h"
#include "window/graphics_facts.h"
#include "window/window.h"

namespace scf {

namespace {

std::string seconds(double value) {
  char text[32];
  // Negative durations print as zero, so -0.3 gives "0.0 s".
  std::snprintf(text, sizeof(text), "%.1f s", value < 0 ? 0.0 : value);
  return text;
}

std::string outcome(const Task& task) {
  switch (task.state()) {
    case TaskState::succeeded:
      return "succeeded";
    case TaskState::cancelled:
      return "stopped";
    // A failure reads "failed at <stage>: <reason>", with each part added only when present.
    case TaskState::failed: {
      const TaskFailure& failure = task.failure();
      std::string text = "failed";
      if (!failure.stage.empty()) text += " at " + failure.stage;
      if (!failure.reason.empty()) text += ": " + say(failure.reason);
      return text;
    }
    // Any state other than the three above reads as plain "ended".
    default:
      return "ended";
  }
}

// What a task's end adds beyond its outcome: the disc's verdict, the game's exit.
std::string endDetail(const App& app, TaskKind kind) {
  if (kind == TaskKind::discCheck) {
    const DiscCheck& check = app.discCheck;
    std::string text = " (image " + check.checkedImage;
    // The verdict is consulted only when the check did not succeed; a failure with none of the
    // three listed verdicts adds just the image name.
    if (check.state() == TaskState::succeeded) {
      text += ", accepted";
    } else if (check.verdictKind == DiscCheck::Verdict::refused) {
      text += ", refused: " + check.discDetail;
    } else if (check.verdictKind == DiscCheck::Verdict::couldNotCheck) {
      text += ", could not be checked: " + check.discDetail;
    } else if (check.verdictKind == DiscCheck::Verdict::tooSlow) {
      text += ", the check took too long";
    }
    return text + ")";
  }
  if (kind == TaskKind::game) {
    const GameRun& game = app.game;
    std::string text = "; game exit code " + std::to_string(game.gameExitCode);
    if (!game.crashReport.empty()) text += ", crash report " + game.crashReport;
    if (game.closedUnexpectedly) text += ", closed unexpectedly";
    return text;
  }
  return {};
}

}  // namespace

const char* taskLogName(TaskKind kind) {
  switch (kind) {
    case TaskKind::discCheck:
      return "disc check";
    case TaskKind::build:
      return "build";
    case TaskKind::game:
      return "game";
    case TaskKind::update:
      return "update";
    case TaskKind::enhance:
      return "texture run";
  }
  // Reached only for a value outside the enumerators, since every named kind returns above.
  return "task";
}

void logStartFacts(const App& app, const GraphicsFacts& graphics) {
  logEvent(std::string("start: SCF Launcher ") + kLauncherVersion + " (commit " + kSourceCommit +
           ")");
  logEvent("system: " + systemDescription());
  logEvent("video driver: " + graphics.videoDriver);
  logEvent("OpenGL: " + graphics.glVendor + " | " + graphics.glRenderer + " | " +
           graphics.glVersion);
  for (const std::string& display : graphics.displays)
    logEvent("display: " + display);
  if (!graphics.windowDisplay.empty()) logEvent("window on display: " + graphics.windowDisplay);
  char scale[48];
  std::snprintf(scale, sizeof(scale), "UI scale: %.2f", static_cast<double>(uiScale));
  logEvent(scale);
  logEvent(std::string("language: ") + std::string(language()));
  logEvent("release folder: " + app.layout.releaseDir);
  logEvent("user folder: " + app.layout.userDir);
  if (!app.settings.disc.empty()) logEvent("disc image: " + app.settings.disc);
}

void logTaskStart(App& app, TaskKind kind, double now) {
  const int at = static_cast<int>(kind);
  const Task& task = app.task(kind);
  RunLogWatch& watch = app.runLog;
  // seenRunning marks the start as logged until logTaskEnd clears it, so a task running over many
  // turns is announced once, timed from the first turn it was seen.
  if (task.running() && !watch.seenRunning[at]) {
    watch.seenRunning[at] = true;
    watch.startedAt[at] = now;
    std::string text = std::string(taskLogName(kind)) + " started";
    if (kind == TaskKind::discCheck) text += " (image " + app.discCheck.checkedImage + ")";
    logEvent(text);
  }
}

void logTaskEnd(App& app, TaskKind kind, double now) {
  const int at = static_cast<int>(kind);
  const Task& task = app.task(kind);
  RunLogWatch& watch = app.runLog;
  // Still running: nothing has ended, and the watch is left as it is.
  if (task.running()) return;
  // A failed state counts as new when the last turn saw another state or another reason; the same
  // failure seen again is not repeated.
  const bool failureChanged =
      task.state() == TaskState::failed &&
      (watch.seenState[at] != TaskState::failed || watch.seenFailure[at] != task.failure().reason);
  if (watch.seenRunning[at]) {
    logEvent(std::string(taskLogName(kind)) + " ended: " + outcome(task) + ", after " +
             seconds(now - watch.startedAt[at]) + endDetail(app, kind));
  } else if (failureChanged) {
    // Failed at its start, between two turns: it never ran.
    logEvent(std::string(taskLogName(kind)) + " could not start: " + outcome(task) +
             endDetail(app, kind));
  }
  // Recording the state and reason on every turn is what lets failureChanged tell a new failure
  // from one already written.
  watch.seenRunning[at] = false;
  watch.seenState[at] = task.state();
  watch.seenFailure[at] = task.failure().reason;
}

void logUpdateCheck(App& app) {
  const UpdateCheckView view = app.updateCheck.view();
  // Only a change of state is logged, so the same answer polled on every turn writes one line.
  if (view.state == app.runLog.updateState) return;
  app.runLog.updateState = view.state;
  const std::string asked = view.manual ? " (asked by the user)" : "";
  switch (view.state) {
    case kUpdateChecking:
      logEvent("update check started" + asked);
      break;
    case kUpdateUpToDate:
      logEvent("update check: this is the latest version" + asked);
      break;
    case kUpdateAvailable:
      logEvent("update check: version " + view.latestVersion + " is available (" + view.releaseTag +
               ")" + asked);
      break;
    case kUpdateFailed:
      logEvent("update check failed: " + say(view.errorText) + asked);
      break;
    default:
      break;
  }
}

}  // namespace scf
