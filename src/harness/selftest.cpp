/*
 * Drives the app through a scripted scenario, one step per frame, taking screenshots and writing a
 * log. The constructor picks the scenario from the launch options and builds its list of steps.
 * tick runs the current step with the time since that step began and moves on when the step
 * returns true. Shot steps ask the frame loop for a screenshot and wait until it is saved, and
 * each scenario ends by setting quitConfirmed. Each event goes with its time into selftest.log in
 * the shots folder.
 */
#include "harness/selftest.h"

#include <SDL3/SDL_video.h>

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "app/disc_actions.h"
#include "app/enhance_actions.h"
#include "app/launch_options.h"
#include "enhance/enhance_run.h"
#include "game/game_contract.h"
#include "harness/log_line.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/file_open.h"
#include "platform/utf8_path.h"
#include "release/message.h"
#include "release/tr.h"
#include "window/window.h"

namespace scf {

namespace {

namespace fs = std::filesystem;

std::string joinPath(const std::string& folder, const std::string& name) {
  return utf8String(utf8Path(folder) / utf8Path(name));
}

// A step that changes App once and completes at once.
Selftest::Step instant(const std::string& name, std::function<void(App&)> change) {
  return {name, [change = std::move(change)](App& app, double) {
            change(app);
            return true;
          }};
}

}  // namespace

Selftest::Selftest(const LaunchOptions& options, const App& app, Clock clock)
    : disc(options.selftestDisc),
      shotsDir(options.shotsFolder),
      wrongDisc(options.wrongDisc),
      errorDemo(options.errorDemo),
      cancel(options.cancel),
      screens(options.screens),
      enhance(options.enhance),
      playSeconds(options.playSeconds),
      crashSeconds(options.crashSeconds),
      clock_(std::move(clock)) {
  // Gamepad wins when both input options are set; with neither, input keeps its default.
  if (options.gamepad) {
    input = InputMode::gamepad;
  } else if (options.keyboard) {
    input = InputMode::keyboard;
  }
  swallowPress = getEnv(kSwallowPressVariable);
  // Shots default to a selftest folder in the release. Errors creating it are ignored, and logLine
  // writes nothing while log is null.
  if (shotsDir.empty()) shotsDir = joinPath(app.layout.releaseDir, "selftest");
  std::error_code error;
  fs::create_directories(utf8Path(shotsDir), error);
  log = openFile(shotPath("selftest.log"), "wb");  // the same bytes on every system
  // runStart is taken once the log is open, so every logged time counts from here.
  runStart = now();
  logLine("release %s, user folder %s", app.layout.releaseDir, app.layout.userDir);
  const char* driver = SDL_GetCurrentVideoDriver();
  logLine("video %s, scale %s", driver ? driver : "none", fixedSix(uiScale));
  build();
}

Selftest::~Selftest() {
  closeLog();
}

void Selftest::closeLog() {
  if (log) std::fclose(log);
  log = nullptr;
}

double Selftest::now() const {
  // An injected clock, when set, replaces nowSeconds.
  return clock_ ? clock_() : nowSeconds();
}

std::string Selftest::shotPath(const std::string& fileName) const {
  return joinPath(shotsDir, fileName);
}

void Selftest::tick(App& app) {
  if (index >= steps.size()) return;
  if (input != InputMode::none) watchNav(app);
  const double current = now();
  // A stepStart of 0 marks a step not yet begun, so its first tick records the current time.
  if (stepStart == 0) stepStart = current;
  // With a clock reading 5.0 on both the first and the second call, t is 0 and then 0.000001.
  double t = current - stepStart;
  // Only a step's first call sees exactly 0, which steps use for their one-time start.
  if (t != 0) t = std::max(t, 0.000001);
  // A finished step hands over on the next tick, where the new step sees its own t of 0.
  if (steps[index].action(app, t)) {
    ++index;
    stepStart = 0;
  }
}

void Selftest::logLine(const std::string& format, const std::string& a, const std::string& b) {
  if (!log) return;
  // Each line carries the seconds since runStart. Flushing after each line keeps the log complete
  // up to the last line if the process ends abruptly.
  const std::string line = logLineText(now() - runStart, format, a, b) + "\n";
  std::fwrite(line.data(), 1, line.size(), log);
  std::fflush(log);
}

void Selftest::prepareCaptureDir(const std::string& name) {
  // The capture base is read from the environment once. The variable is then pointed at a
  // subfolder per name, so whatever reads it next captures there; without a base nothing changes.
  if (captureBase.empty()) captureBase = getEnv(envCaptureWindowDir);
  if (captureBase.empty()) return;
  const std::string folder = joinPath(captureBase, name);
  std::error_code error;
  fs::create_directories(utf8Path(folder), error);
  setEnv(envCaptureWindowDir, folder);
}

void Selftest::failAndQuit(App& app, const std::string& line) {
  logLine("%s", line);
  failed = true;
  app.quitConfirmed = true;
}

Selftest::Step Selftest::shot(const std::string& name, double delay) {
  // taken is per-step state. The first call after the delay files the request and returns false,
  // and completion waits until the frame loop has emptied the request.
  return {"shot " + name, [this, name, delay, taken = false](App& app, double t) mutable {
            if (t < delay) return false;
            if (!taken) {
              app.screenshotRequest = shotPath(name + ".png");
              taken = true;
              return false;
            }
            // The frame loop empties the request once the frame has been drawn and saved.
            if (!app.screenshotRequest.empty()) return false;
            logLine("screenshot %s", name);
            return true;
          }};
}

void Selftest::build() {
  // Only one scenario is built, in this order of precedence: screens, enhance, driven input, then
  // the full walk.
  if (screens) {
    buildScreens();
  } else if (enhance) {
    buildEnhance();
  } else if (input != InputMode::none) {
    buildDriven();
  } else {
    buildFull();
  }
}

void Selftest::buildFull() {
  auto french = [](bool on) { return [on](App&) { setLanguage(on ? "fr" : "en"); }; };
  auto tab = [](Tab which) { return [which](App& app) { app.nav.showTab(which); }; };
  steps.push_back(shot("01-welcome", 1.5));
  steps.push_back(instant("french welcome", french(true)));
  steps.push_back(shot("02-welcome-fr"));
  steps.push_back(instant("english", french(false)));
  if (!wrongDisc.empty()) {
    steps.push_back({"check the wrong disc", [this](App& app, double t) {
                       // The step's first call, at t of 0, starts the check; completion needs both
                       // more than 0.2 s and a stopped check.
                       if (t == 0) startDiscCheck(app, wrongDisc);
                       return t > 0.2 && !app.discCheck.running();
                     }});
    steps.push_back(shot("03-wrong-disc"));
  }
  if (errorDemo) {
    steps.push_back(vanishingDiscStep());
    steps.push_back({"wait for the error", [](App& app, double) { return !app.build.running(); }});
    steps.push_back(shot("04-build-error"));
  }
  steps.push_back(discCheckStep());
  steps.push_back(shot("05-ready"));
  steps.push_back(buildStep());
  steps.push_back(shot("09-built", 1.0));
  steps.push_back(instant("settings", tab(Tab::settings)));
  steps.push_back(shot("10-settings"));
  // Saves a 1280 by 960 windowed mode straight to the video file and marks it saved, so the next
  // shot shows the saved state.
  steps.push_back(instant("video change", [](App& app) {
    app.video.mode = "windowed";
    app.video.width = 1280;
    app.video.height = 960;
    app.video.save(app.layout.videoIni);
    app.video.loaded = true;
    app.videoSaved = true;
  }));
  steps.push_back(shot("11-settings-saved"));
  steps.push_back(instant("maintenance", tab(Tab::maintenance)));
  steps.push_back(shot("12-maintenance"));
  steps.push_back(instant("french", [](App& app) {
    setLanguage("fr");
    app.nav.showTab(Tab::play);
  }));
  steps.push_back(shot("13-play-fr"));
  steps.push_back(instant("french settings", tab(Tab::settings)));
  steps.push_back(shot("14-settings-fr"));
  steps.push_back(instant("english", [](App& app) {
    setLanguage("en");
    app.nav.showTab(Tab::play);
  }));
  steps.push_back(playStep());
  steps.push_back(shot("15-after-play", 1.5));
  if (crashSeconds > 0) {
    steps.push_back(crashStep());
    steps.push_back(shot("16-crash", 1.5));
  }
  steps.push_back(instant("quit", [this](App& app) {
    logLine("selftest done");
    app.quitConfirmed = true;
  }));
}

// How long the screens scenario lets an install started by --update-now run first.
constexpr double kUpdateNowWaitSeconds = 120;

void Selftest::buildScreens() {
  steps.push_back({"wait for the update check", [](App& app, double t) {
                     // With --update-now an install that has begun goes first: its restart
                     // ends this run, and quitting under it would waste the download.
                     if (app.updateInstall.running() && t < kUpdateNowWaitSeconds) {
                       return false;
                     }
                     // Without an install, the step ends once the check has left its checking
                     // state after 0.5 s, or after 6 s at most.
                     return t > 6 || (t > 0.5 && app.updateCheck.view().state != kUpdateChecking);
                   }});
  steps.push_back(shot("s1-play", 0.5));
  steps.push_back(instant("settings", [](App& app) { app.nav.showTab(Tab::settings); }));
  steps.push_back(shot("s2-settings"));
  steps.push_back(instant("maintenance", [](App& app) { app.nav.showTab(Tab::maintenance); }));
  steps.push_back(shot("s3-maintenance"));
  // Every other language: its Play and Maintenance tabs (the longest texts).
  for (const Language& each : languages()) {
    if (each.code == "en") continue;
    const std::string code(each.code);
    const std::string name = code == "fr" ? "french" : code;
    steps.push_back(instant(name, [code](App& app) {
      setLanguage(code);
      app.nav.showTab(Tab::play);
    }));
    steps.push_back(shot("s4-play-" + code));
    steps.push_back(
        instant(name + " maintenance", [](App& app) { app.nav.showTab(Tab::maintenance); }));
    steps.push_back(shot("s5-maintenance-" + code));
  }
  steps.push_back(instant("what's new", [](App& app) {
    setLanguage("en");
    app.nav.showTab(Tab::play);
    // The what's-new view opens only when the release has changelog text.
    app.showWhatsNew = !app.identity.changelogText.empty();
  }));
  steps.push_back(shot("s6-whats-new"));
  steps.push_back(instant("quit", [this](App& app) {
    const UpdateCheckView update = app.updateCheck.view();
    logLine("update check: state %s, %s", std::to_string(update.state),
            update.latestVersion + " " + update.releasePageUrl + " " + say(update.errorText));
    logLine("source %s, built from %s", app.identity.releaseCommit, app.identity.builtFromCommit);
    logLine("screens done");
    app.quitConfirmed = true;
  }));
}

void Selftest::buildEnhance() {
  steps.push_back(instant("settings", [](App& app) { app.nav.showTab(Tab::settings); }));
  steps.push_back(shot("e1-settings", 0.5));
  steps.push_back(instant("make", [this](App& app) {
    startEnhance(app, false);
    logLine("enhance started: %s", app.enhance.running() ? "yes" : say(app.enhance.runError));
  }));
  steps.push_back({"dumping", [](App& app, double t) {
                     const EnhanceRun& run = app.enhance;
                     // Each wait also ends if the run stops or a time cap passes: 600 s for the
                     // dump and 3600 s for the later stages. A failed or slow run therefore still
                     // reaches the final shots and the log.
                     return (run.progress().stage == "dump" && run.progress().done != 0) ||
                            !run.running() || t > 600;
                   }});
  steps.push_back(shot("e2-dumping"));
  steps.push_back({"upscaling", [](App& app, double t) {
                     return app.enhance.progress().stage == "upscale" || !app.enhance.running() ||
                            t > 3600;
                   }});
  steps.push_back(shot("e3-upscaling", 3.0));
  steps.push_back(
      {"finished", [](App& app, double t) { return !app.enhance.running() || t > 3600; }});
  steps.push_back(shot("e4-done", 0.5));
  steps.push_back(instant("quit", [this](App& app) {
    const EnhanceRun& run = app.enhance;
    // textureCount stays -1 if the run never counted. The result or error is said in the language
    // current at quit.
    logLine("enhance: %s textures, %s", std::to_string(run.textureCount),
            run.runError.empty() ? "ok: " + say(run.runResult) : "error: " + say(run.runError));
    app.quitConfirmed = true;
  }));
}

}  // namespace scf
