// The self-test's longer steps: the disc checks, the build, and the game's play and crash runs.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/app.h"
#include "app/build_actions.h"
#include "app/disc_actions.h"
#include "app/game_launch.h"
#include "game/game_contract.h"
#include "harness/log_line.h"
#include "harness/selftest.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/utf8_path.h"
#include "release/message.h"
#include "release/rebuild_check.h"
#include "release/tr.h"
#include "window/window.h"

namespace scf {

namespace {

namespace fs = std::filesystem;

// An empty verdict means the check found nothing to report, so "ok" is logged; any other verdict
// is put into words by say.
std::string verdictOrOk(const App& app) {
  return app.discCheck.discVerdict.empty() ? "ok" : say(app.discCheck.discVerdict);
}

// A stage's line in the build summary: its key, then "skipped" or its seconds.
std::string stageSummary(const Stage& stage) {
  // A skipped stage shows no time, since it never ran; any other state shows its seconds as
  // fixedSix formats them.
  return stage.key + " " +
         (stage.state == kStageSkipped ? "skipped" : fixedSix(stage.seconds) + " s");
}

// The crash delay handed to the game: whole seconds.
std::string wholeSeconds(double seconds) {
  char text[400];
  // trunc drops the fraction before formatting, so %.0f cannot round up: 2.7 becomes "2", not "3".
  std::snprintf(text, sizeof text, "%.0f", std::trunc(seconds));
  return text;
}

}  // namespace

// The first turn only starts the check. Later turns wait at least 0.2 s, and then until the check
// is no longer running, before logging the verdict and ending the step.
Selftest::Step Selftest::discCheckStep() {
  return {"check the disc", [this](App& app, double t) {
            if (t == 0) {
              startDiscCheck(app, disc);
              return false;
            }
            if (t < 0.2 || app.discCheck.running()) return false;
            logLine("disc check: %s", verdictOrOk(app));
            return true;
          }};
}

// The disc is checked through a copy that is deleted before the build starts, so the build
// fails the way a disc unplugged meanwhile would.
Selftest::Step Selftest::vanishingDiscStep() {
  const std::string copy = shotPath("vanishing-disc.iso");
  return {"check a disc that then vanishes", [this, copy](App& app, double t) {
            std::error_code error;
            if (t == 0) {
              // copy_file with default options fails when the target exists, so any earlier copy
              // is removed first. Both calls report into error instead of throwing, and their
              // errors are not looked at.
              fs::remove(utf8Path(copy), error);
              fs::copy_file(utf8Path(disc), utf8Path(copy), error);
              startDiscCheck(app, copy);
              return false;
            }
            if (t < 0.2 || app.discCheck.running()) return false;
            // The copy is removed only after the check has finished and just before startBuild, so
            // the check sees the disc and the build does not.
            fs::remove(utf8Path(copy), error);
            logLine("disc check: %s", verdictOrOk(app));
            startBuild(app);
            return true;
          }};
}

namespace {

// The presses that reach a control of the page and activate it; place: where it leads.
std::vector<WalkGoal> reachAndPress(const std::string& label, const std::string& place = {}) {
  return {WalkGoals::focus(NavButton::next, label),
          WalkGoals::activate(NavButton::activate, label, place)};
}

}  // namespace

// A state machine over turns. It starts the build, photographs each stage once, and optionally
// stops the compile stage and resumes it. It logs a summary when the build ends. In driven mode
// every start, stop and resume is a press walk rather than a direct call.
Selftest::Step Selftest::buildStep(bool driven) {
  struct State {
    // Keys of the stages already photographed, so each stage gets one picture.
    std::set<std::string> photographed;
    bool stopIssued = false;
    bool halfShotTaken = false;
    int resume = 0;  // 1: stopped and photographed, resume next turn; 2: resumed
    // Driven: the walk under way and the line logged once it has succeeded.
    std::shared_ptr<PressWalker> walk;
    std::string walkLine;
  };
  // Button names come from the input mode alone, not from the driver as in pressStep.
  auto names = [this](NavButton button) { return InputDriver::buttonName(input, button); };
  auto walkTo = [names](State& s, std::vector<WalkGoal> goals, std::string line) {
    s.walk = std::make_shared<PressWalker>(std::move(goals), names);
    s.walkLine = std::move(line);
  };
  return {
      "build", [this, driven, walkTo, s = State()](App& app, double t) mutable {
        // While a walk is under way, it owns the turn. When it finishes it is dropped, and its
        // line is logged unless the run failed. The step still goes on until the build ends.
        if (s.walk) {
          if (!runWalk(app, *s.walk)) return false;
          s.walk.reset();
          if (failed) return true;
          if (!s.walkLine.empty()) logLine("%s", s.walkLine);
          return false;
        }
        if (t == 0) {
          // Recorded on the first turn so the summary can report the build's whole duration.
          buildStart = now();
          if (driven) {
            walkTo(s, reachAndPress(tr("Prepare the game"), "preparing screen"), "build started");
            return false;
          }
          startBuild(app);
          logLine("build started");
          return false;
        }
        // A pending picture holds every later decision back. The resume set up below therefore
        // waits until the stopped screen has been photographed.
        if (!app.screenshotRequest.empty()) return false;
        if (s.resume == 1) {
          s.resume = 2;
          if (driven) {
            walkTo(s, reachAndPress(tr("Continue preparing"), "preparing screen"), "build resumed");
            return false;
          }
          logLine("build resumed");
          startBuild(app);
          return false;
        }
        if (!app.build.running()) {
          // A build that is not running, back on the main screen after a stop and not yet resumed,
          // was halted by the test itself. That case is photographed and resumed; any other end is
          // final.
          if (app.nav.screen() == Screen::main && s.stopIssued && s.resume == 0) {
            app.screenshotRequest = shotPath("08-stopped.png");
            s.resume = 1;
            return false;
          }
          const std::string result = app.nav.screen() == Screen::main
                                         ? std::string("ready")
                                         : "failed: " + say(app.progress.failureText);
          for (const Stage& stage : app.progress.stages)
            logLine("  %s", stageSummary(stage));
          logLine("build ended after %s s: %s", fixedSix(now() - buildStart), result);
          logLine("notice: %s (launcher.ini last_build_seconds %s)", say(app.build.statusText),
                  fixedSix(app.settings.lastBuildSeconds));
          // With errorDemo any outcome ends the step without failing.
          if (errorDemo) return true;
          // Success needs both the main screen and a built game in the layout.
          if (app.nav.screen() == Screen::main && gameIsBuilt(app.layout)) return true;
          failAndQuit(app, "FAIL build did not produce a playable game");
          return true;
        }
        const int index = app.progress.runningStage();
        // A negative index means no stage is running at the moment, for example between stages.
        if (index < 0) return false;
        const Stage& stage = app.progress.stages[static_cast<size_t>(index)];
        // A stage is photographed only after it has run for more than a second, so its screen has
        // settled.
        if (!s.photographed.count(stage.key) && now() - stage.started > 1) {
          s.photographed.insert(stage.key);
          logLine("step %s", stage.key);
          app.screenshotRequest =
              shotPath("06-build-" + std::to_string(index + 1) + "-" + stage.key + ".png");
        }
        // Only the compile stage reports the percentage that the stop and the half picture depend
        // on.
        if (stage.key != "compile") return false;
        const int percent = stage.percent;
        if (cancel && !s.stopIssued) {
          // The stop is issued once, on the first turn at which compile reaches 40 %. In driven
          // mode the Stop button is reached and pressed instead of calling stop.
          if (percent < 40) return false;
          s.stopIssued = true;
          logLine("stop at compile %s %%", std::to_string(percent));
          if (driven) {
            walkTo(s, reachAndPress(tr("Stop")), "");
            return false;
          }
          app.build.stop(nowSeconds());
        }
        // A picture requested above in this same turn is not replaced: it waits its frame.
        if (!s.halfShotTaken && percent > 49 && app.screenshotRequest.empty()) {
          s.halfShotTaken = true;
          app.screenshotRequest = shotPath("07-build-compile-half.png");
        }
        return false;
      }};
}

void Selftest::logGameExit(const App& app) {
  logLine("game exited, code %s, crash report: %s", std::to_string(app.game.gameExitCode),
          app.game.crashReport.empty() ? std::string("none") : app.game.crashReport);
}

Selftest::Step Selftest::playStep(bool started) {
  // With started true, a press has already launched the game, so the first turn only checks that
  // it runs.
  return {"play", [this, started, asked = false, killed = false](App& app, double t) mutable {
            if (t == 0) {
              if (!started) {
                prepareCaptureDir("play");
                logLine("window before the game: %s", windowPlaceText());
                launchGame(app);
                logLine("game started (pid %s)", std::to_string(app.game.process.processId()));
              }
              if (!errorDemo && !app.game.running()) failAndQuit(app, "FAIL game did not start");
              return false;
            }
            if (app.game.running()) {
              // From playSeconds on, the game is asked to close on every turn. If it is still
              // running gameCloseTimeoutSeconds later, it is killed once.
              if (t >= playSeconds) {
                app.game.process.askToClose();
                // Once: turns while the window is hidden are up to 100 ms apart, so a line per
                // turn in the first tenth of a second could come zero times or several.
                if (!asked) logLine("asking the game to close");
                asked = true;
              }
              if (t >= playSeconds + gameCloseTimeoutSeconds && !killed) {
                killed = true;
                logLine("the game did not close: ending it");
                app.game.process.kill();
              }
              return false;
            }
            logGameExit(app);
            logLine("window after the game: %s", windowPlaceText());
            // A nonzero exit code marks the run failed without quitting, and the step still ends.
            if (!errorDemo && app.game.gameExitCode != 0) failed = true;
            return true;
          }};
}

Selftest::Step Selftest::crashStep(bool started) {
  return {"crash", [this, started, killed = false](App& app, double t) mutable {
            if (t == 0) {
              if (!started) {
                prepareCaptureDir("crash");
                // The variables are set only around launchGame and emptied right after, so a later
                // launch does not get them.
                setEnv(envTestCrash, wholeSeconds(crashSeconds));
                setEnv(envNoDialogs, envNoDialogsValue);
                launchGame(app);
                setEnv(envTestCrash, "");
                setEnv(envNoDialogs, "");
                logLine("game started to crash (pid %s)",
                        std::to_string(app.game.process.processId()));
              }
              if (!errorDemo && !app.game.running())
                failAndQuit(app, "FAIL crash-test game did not start");
              return false;
            }
            if (app.game.running()) {
              // A last resort: a game still running 90 s after its crash delay is killed once.
              if (t > 90 + crashSeconds && !killed) {
                killed = true;
                app.game.process.kill();
              }
              return false;
            }
            logGameExit(app);
            // The crash run passes only with a nonzero exit code and a crash report.
            if (!errorDemo && (app.game.gameExitCode == 0 || app.game.crashReport.empty()))
              failed = true;
            return true;
          }};
}

}  // namespace scf
