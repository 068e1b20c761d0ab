#include "harness/selftest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/game_launch.h"
#include "app/launch_options.h"
#include "app/task_turn.h"
#include "game/stand_in_game.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/executable_name.h"
#include "release/message.h"
#include "release/tr.h"
#include "support/running_tasks.h"
#include "support/test_support.h"
#include "window/window.h"

namespace scf {
namespace {

using testing::EnvGuard;
using testing::exists;
using testing::nativePath;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// The text of each log line after its "[   elapsed] " prefix.
std::vector<std::string> logTexts(const std::string& log) {
  std::vector<std::string> texts;
  size_t start = 0;
  // Walks the log one line at a time. A last line without a newline is still taken whole, and a
  // trailing newline adds no empty entry, because start then equals the size; e.g. "a\nb\n" gives
  // {a, b}.
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    // Splits at the first "] ", so "[     0.0] release x" gives "release x"; a line with no such
    // marker is kept unchanged.
    const size_t text = line.find("] ");
    texts.push_back(text == std::string::npos ? line : line.substr(text + 2));
    start = end + 1;
  }
  return texts;
}

// True when every expected line appears in texts, in this order (other lines may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& texts,
                                   const std::vector<std::string>& expected) {
  // at only moves forward, so each expected line must be found after the one before it; e.g. texts
  // {a, x, b} with expected {a, b} passes, while expected {b, a} finds b at index 2 and then fails
  // on a.
  size_t at = 0;
  for (const std::string& want : expected) {
    while (at < texts.size() && texts[at] != want)
      ++at;
    if (at == texts.size())
      return ::testing::AssertionFailure() << "missing or out of order: " << want;
    // Stepping past the match keeps one log line from satisfying two expected entries, so an
    // expected line listed twice needs two matching log lines.
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// Shared fixture: a temporary release and user layout, guarded environment variables, the App and
// options a Selftest reads, a fake clock and the screenshot requests collected so far.
class SelftestTest : public ::testing::Test {
 protected:
  // Each of the four guarded variables starts empty, so a value in the surrounding environment
  // cannot change which steps are built or what the launched game sees.
  SelftestTest()
      : env_({"ZA2D_CAPTURE_WINDOW_DIR", "ZA2D_TEST_CRASH", "ZA2D_NO_DIALOGS", "SCF_DISC_PLACES"}) {
    env_.set("SCF_DISC_PLACES", "");
    env_.set("ZA2D_CAPTURE_WINDOW_DIR", "");
    env_.set("ZA2D_TEST_CRASH", "");
    env_.set("ZA2D_NO_DIALOGS", "");
    // Every layout path lives under the temporary folder. The Python path names a folder that is
    // never created, and the game files are not written here, so a plain run has no playable game
    // (see ABuildWithoutAPlayableGameEndsTheRun).
    app.layout.releaseDir = temp / "release";
    app.layout.userDir = temp / "user";
    app.layout.videoIni = temp / "user/video.ini";
    app.layout.launcherIni = temp / "user/launcher.ini";
    app.layout.crashesDir = temp / "user/crashes";
    app.layout.pythonExe = temp / "no-python/python3";
    app.layout.gameDir = temp / "release/game";
    app.layout.gameExe = temp / ("release/game/" + executableName("scf"));
    app.layout.bootFile = temp / "release/game/SXUS_902.10";
    app.layout.discIso = temp / "release/game/disc.iso";
    // The self-test disc exists but holds only text. It sits at the temporary root, which is the
    // folder a driven run puts in SCF_DISC_PLACES.
    options.selftestDisc = temp / "disc.iso";
    writeFile(options.selftestDisc, "not really a disc");
    // Only the user folder is made up front; the default shots folder under release is left for
    // Selftest to create, which the first test checks.
    std::filesystem::create_directories(app.layout.userDir);
  }
  // Scenarios switch the UI language; setting English back keeps the next test's texts and the
  // "en" parts of its expected strings right.
  ~SelftestTest() override { setLanguage("en"); }

  // A self-test on the fake clock (or the monotonic one).
  std::unique_ptr<Selftest> make(bool realClock = false) {
    if (realClock) return std::make_unique<Selftest>(options, app);
    // The lambda reads the clock member on each call, so a test moves time just by changing clock.
    return std::make_unique<Selftest>(options, app, [this] { return clock; });
  }

  // The step names in order, for comparing a built script with an expected list.
  std::vector<std::string> names(const Selftest& selftest) {
    std::vector<std::string> list;
    for (const Selftest::Step& step : selftest.steps)
      list.push_back(step.name);
    return list;
  }

  // Reads the whole selftest.log in shotsDir on every call and strips each line's prefix.
  std::vector<std::string> log(const Selftest& selftest) {
    return logTexts(readFile(selftest.shotsDir + "/selftest.log"));
  }

  // One frame-loop turn: the game's end, the tick, then the frame that saves a requested picture.
  void turn(Selftest& selftest, double seconds = 0.25) {
    // The clock moves before polling and ticking, so a zero-second turn still polls and ticks at
    // an unchanged time.
    clock += seconds;
    // Polling only while the game runs lets its exit be seen before the step that waits on it
    // ticks in the same turn.
    if (app.game.running()) pollTask(app, TaskKind::game, nowSeconds());
    selftest.tick(app);
    // A request set during the tick counts as drawn at once: it is kept in requests and cleared. A
    // shot step waits for that clearing before it moves on (see
    // ShotWaitsForItsDelayAndTheDrawnFrame).
    if (!app.screenshotRequest.empty()) requests.push_back(app.screenshotRequest);
    app.screenshotRequest.clear();
  }

  // Turns until the script is done or asks to quit; false when it needed more than turns.
  bool runToEnd(Selftest& selftest, int turns = 2000, double seconds = 0.25) {
    // The check comes before each turn, so a script already done or quit returns true without a
    // turn. The defaults of 2000 turns at 0.25 s allow 500 s of fake time.
    for (int i = 0; i < turns; ++i) {
      // quitConfirmed ends the loop too, since a failing step asks to quit without reaching the
      // end of the list.
      if (selftest.index >= selftest.steps.size() || app.quitConfirmed) return true;
      turn(selftest, seconds);
    }
    return false;
  }

  // A game that records its crash variables and capture folder, then behaves as told (the
  // stand-in game's commands).
  void writeGame(const std::vector<std::string>& behaviour) {
    // The first command appends the three variables, joined by "|", to game-env.txt, so a test can
    // read back what the game process saw; a play run with only the capture folder set writes
    // "||<folder>".
    std::vector<std::string> commands = {
        "append\t" + gameEnvFile() +
        "\t${ZA2D_TEST_CRASH}|${ZA2D_NO_DIALOGS}|${ZA2D_CAPTURE_WINDOW_DIR}"};
    commands.insert(commands.end(), behaviour.begin(), behaviour.end());
    ASSERT_TRUE(testing::standInGame(app.layout.gameExe, commands));
    // The boot file and disc image go next to the executable so the play and crash steps have a
    // full game to launch.
    writeFile(app.layout.bootFile, "boot");
    writeFile(app.layout.discIso, "iso");
  }
  std::string gameEnvFile() { return temp / "game-env.txt"; }

  TempFolder temp;
  EnvGuard env_;
  App app;
  LaunchOptions options;
  // Fake time in seconds; make() hands over a lambda that returns it, and turn() advances it.
  double clock = 1000;
  // Every screenshot request collected by turn(), in order.
  std::vector<std::string> requests;
};

TEST_F(SelftestTest, SetUpMakesTheDefaultFolderAndWritesTheFirstLines) {
  // Without a window there is no video driver; the scale is the one in use.
  uiScale = 1.25f;
  // The scale is put back right after construction, so the setup line shows the value at that
  // moment, 1.25.
  auto selftest = make();
  uiScale = 1.0f;
  EXPECT_EQ(nativePath(selftest->shotsDir), nativePath(temp / "release/selftest"));
  // Exactly two lines; the elapsed time fills eight characters with one decimal, "     0.0".
  EXPECT_EQ(readFile(temp / "release/selftest/selftest.log"),
            "[     0.0] release " + (temp / "release") + ", user folder " + (temp / "user") +
                "\n[     0.0] video none, scale 1.250000\n");
}

TEST_F(SelftestTest, SetUpMakesTheNamedFolderWithParentsAndTruncatesTheLog) {
  // Several levels deep, with spaces and non-ASCII names, so the folder must be made with all its
  // parents.
  options.shotsFolder = temp / "shots with spaces/é ü/out";
  // The old log is longer than the new one, so rewriting it in place would leave its tail; only
  // the two setup lines may remain.
  writeFile(options.shotsFolder + "/selftest.log", "an older run's log that is much longer\n");
  auto selftest = make();
  EXPECT_EQ(selftest->shotsDir, options.shotsFolder);
  const auto lines = log(*selftest);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("release ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("video ", 0), 0u);
}

TEST_F(SelftestTest, ALogThatCannotBeOpenedSilencesLinesAndTheRunGoesOn) {
  writeFile(temp / "a-file", "x");
  // A regular file stands where a folder would go, so neither the shots folder nor its log can be
  // made.
  options.shotsFolder = temp / "a-file/shots";
  auto selftest = make();
  EXPECT_EQ(selftest->log, nullptr);
  // With no log, logLine writes nothing and does not stop the run.
  selftest->logLine("nothing %s", "here");
  // A zero-second turn starts the welcome shot step; the 2-second turn passes its delay, so the
  // picture is still requested in the folder that could not be made.
  turn(*selftest, 0);
  turn(*selftest, 2.0);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(nativePath(requests[0]), nativePath(temp / "a-file/shots/01-welcome.png"));
}

// One row of the step-list table: a test name, a change to the launch options and the step names
// that change must produce.
struct ScenarioCase {
  const char* name;
  std::function<void(LaunchOptions&)> options;
  std::vector<std::string> steps;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const ScenarioCase& c, std::ostream* os) {
  *os << c.name;
}

// Step names of the default script; the other option rows insert into this list at fixed places.
const std::vector<std::string> kFullSteps = {"shot 01-welcome",
                                             "french welcome",
                                             "shot 02-welcome-fr",
                                             "english",
                                             "check the disc",
                                             "shot 05-ready",
                                             "build",
                                             "shot 09-built",
                                             "settings",
                                             "shot 10-settings",
                                             "video change",
                                             "shot 11-settings-saved",
                                             "maintenance",
                                             "shot 12-maintenance",
                                             "french",
                                             "shot 13-play-fr",
                                             "french settings",
                                             "shot 14-settings-fr",
                                             "english",
                                             "play",
                                             "shot 15-after-play",
                                             "quit"};

// Step names of the screens scenario: every tab in English, play and maintenance in each other
// language, then what's new.
const std::vector<std::string> kScreensSteps = {"wait for the update check",
                                                "shot s1-play",
                                                "settings",
                                                "shot s2-settings",
                                                "maintenance",
                                                "shot s3-maintenance",
                                                "french",
                                                "shot s4-play-fr",
                                                "french maintenance",
                                                "shot s5-maintenance-fr",
                                                "de",
                                                "shot s4-play-de",
                                                "de maintenance",
                                                "shot s5-maintenance-de",
                                                "es",
                                                "shot s4-play-es",
                                                "es maintenance",
                                                "shot s5-maintenance-es",
                                                "pt_BR",
                                                "shot s4-play-pt_BR",
                                                "pt_BR maintenance",
                                                "shot s5-maintenance-pt_BR",
                                                "ru",
                                                "shot s4-play-ru",
                                                "ru maintenance",
                                                "shot s5-maintenance-ru",
                                                "what's new",
                                                "shot s6-whats-new",
                                                "quit"};

// Driven by presses: the pad is connected and the focus shown first, both images are picked in
// the disc list, the tabs are switched and the game started by presses.
const std::vector<std::string> kDrivenSteps = {"connect",
                                               "start in english",
                                               "show the focus",
                                               "shot 01-welcome",
                                               "french welcome",
                                               "shot 02-welcome-fr",
                                               "english",
                                               "open the disc list",
                                               "wait for the disc list",
                                               "pick wrong.iso",
                                               "check wrong.iso",
                                               "shot 03-wrong-disc",
                                               "open the disc list",
                                               "wait for the disc list",
                                               "pick disc.iso",
                                               "check disc.iso",
                                               "shot 05-ready",
                                               "build",
                                               "shot 09-built",
                                               "settings",
                                               "shot 10-settings",
                                               "video change",
                                               "shot 11-settings-saved",
                                               "maintenance",
                                               "shot 12-maintenance",
                                               "french",
                                               "play tab",
                                               "shot 13-play-fr",
                                               "french settings",
                                               "shot 14-settings-fr",
                                               "english",
                                               "back to play",
                                               "press play",
                                               "play",
                                               "shot 15-after-play",
                                               "press play to crash",
                                               "crash",
                                               "shot 16-crash",
                                               "quit"};

// Takes steps by value and returns the copy with added inserted before index at; e.g. at 4 puts
// the new names between "english" and "check the disc", and at 21 puts them just before "quit".
std::vector<std::string> fullWith(std::vector<std::string> steps, size_t at,
                                  const std::vector<std::string>& added) {
  steps.insert(steps.begin() + static_cast<long>(at), added.begin(), added.end());
  return steps;
}

class ScenarioTest : public SelftestTest, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(ScenarioTest, BuildsTheSteps) {
  // The row's lambda changes the fixture's options before the Selftest is made, since the steps
  // are built from the options at construction.
  GetParam().options(options);
  auto selftest = make();
  EXPECT_EQ(names(*selftest), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ScenarioTest,
    ::testing::Values(
        ScenarioCase{"Plain", [](LaunchOptions&) {}, kFullSteps},
        ScenarioCase{"WrongDisc", [](LaunchOptions& o) { o.wrongDisc = "/x/wrong.iso"; },
                     fullWith(kFullSteps, 4, {"check the wrong disc", "shot 03-wrong-disc"})},
        ScenarioCase{"ErrorDemo", [](LaunchOptions& o) { o.errorDemo = true; },
                     fullWith(kFullSteps, 4,
                              {"check a disc that then vanishes", "wait for the error",
                               "shot 04-build-error"})},
        ScenarioCase{"Crash", [](LaunchOptions& o) { o.crashSeconds = 0.5; },
                     fullWith(kFullSteps, 21, {"crash", "shot 16-crash"})},
        ScenarioCase{"CrashZero", [](LaunchOptions& o) { o.crashSeconds = 0; }, kFullSteps},
        ScenarioCase{"CancelAddsNoStep", [](LaunchOptions& o) { o.cancel = true; }, kFullSteps},
        ScenarioCase{"Everything",
                     [](LaunchOptions& o) {
                       // The expected list is built from the inside out: crash before quit at 21,
                       // then the error demo at 4, then the wrong disc at 4 again, which lands
                       // ahead of the error demo. The script order is wrong disc, error demo,
                       // crash.
                       o.wrongDisc = "/x/wrong.iso";
                       o.errorDemo = true;
                       o.crashSeconds = 2;
                     },
                     fullWith(fullWith(fullWith(kFullSteps, 21, {"crash", "shot 16-crash"}), 4,
                                       {"check a disc that then vanishes", "wait for the error",
                                        "shot 04-build-error"}),
                              4, {"check the wrong disc", "shot 03-wrong-disc"})},
        ScenarioCase{"Gamepad",
                     [](LaunchOptions& o) {
                       // Gamepad and Keyboard give the same driven list, which holds the
                       // wrong-disc and crash steps these rows ask for.
                       o.gamepad = true;
                       o.wrongDisc = "/x/wrong.iso";
                       o.crashSeconds = 2;
                     },
                     kDrivenSteps},
        ScenarioCase{"Keyboard",
                     [](LaunchOptions& o) {
                       o.keyboard = true;
                       o.wrongDisc = "/x/wrong.iso";
                       o.crashSeconds = 2;
                     },
                     kDrivenSteps},
        ScenarioCase{"ScreensWinsOverGamepad",
                     [](LaunchOptions& o) {
                       // screens takes over from both gamepad and enhance: with either flag added
                       // the list is still kScreensSteps.
                       o.screens = true;
                       o.gamepad = true;
                     },
                     kScreensSteps},
        ScenarioCase{"Screens", [](LaunchOptions& o) { o.screens = true; }, kScreensSteps},
        ScenarioCase{"ScreensWinsOverEnhance",
                     [](LaunchOptions& o) {
                       o.screens = true;
                       o.enhance = true;
                     },
                     kScreensSteps},
        ScenarioCase{"Enhance",
                     [](LaunchOptions& o) { o.enhance = true; },
                     {"settings", "shot e1-settings", "make", "dumping", "shot e2-dumping",
                      "upscaling", "shot e3-upscaling", "finished", "shot e4-done", "quit"}}),
    [](const ::testing::TestParamInfo<ScenarioCase>& info) {
      // Test names come from the rows, so a failure names its scenario.
      return std::string(info.param.name);
    });

// The disc list of a driven run searches the disc's own folder unless told where to look.
TEST_F(SelftestTest, DrivenRunSearchesTheDiscsFolderUnlessToldOtherwise) {
  // A keyboard run with SCF_DISC_PLACES empty sets it to the disc's own folder, the temporary
  // root; the second make() shows that a value already set is kept.
  options.keyboard = true;
  make();
  EXPECT_EQ(getEnv("SCF_DISC_PLACES"), temp.path());
  env_.set("SCF_DISC_PLACES", "/elsewhere");
  make();
  EXPECT_EQ(getEnv("SCF_DISC_PLACES"), "/elsewhere");
}

TEST_F(SelftestTest, TickPassesZeroOnAStepsFirstCallAndRaisesTinyTimes) {
  auto selftest = make();
  std::vector<double> seen;
  // The first step finishes on its fifth call and the second on its first, so the step times
  // across the hand-over can be seen.
  selftest->steps = {{"watch",
                      [&seen](App&, double t) {
                        seen.push_back(t);
                        return seen.size() == 5;
                      }},
                     {"next", [&seen](App&, double t) {
                        seen.push_back(t);
                        return true;
                      }}};
  selftest->tick(app);  // first call: 0
  selftest->tick(app);  // the clock has not moved: 0 again
  clock += 0.5;
  // 0.5 s after the step's start.
  selftest->tick(app);
  clock += 1e-9;
  selftest->tick(app);  // 0.500000001, not raised
  // Four calls so far, and the first step has not yet returned true.
  EXPECT_EQ(selftest->index, 0u);
  clock = 1000;  // back at the step's start: exactly 0 again
  selftest->tick(app);
  EXPECT_EQ(selftest->index, 1u);  // one step per turn: "next" has not run yet
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], 0.0);
  EXPECT_EQ(seen[1], 0.0);
  // seen[3], half a second plus a nanosecond, is not checked exactly; only zero and this plain
  // half are.
  EXPECT_DOUBLE_EQ(seen[2], 0.5);
  // The fifth call, at exactly zero elapsed, is the one that finishes the step.
  EXPECT_EQ(seen[4], 0.0);
  clock += 1e-9;
  selftest->tick(app);  // a new step starts at 0 on its first call
  EXPECT_EQ(seen[5], 0.0);
  // Both steps have returned true, so the run counts as passed.
  EXPECT_TRUE(selftest->passed());
  selftest->tick(app);  // past the end: nothing runs
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(SelftestTest, TickRaisesATimeOtherThanZeroToAMicrosecond) {
  auto selftest = make();
  std::vector<double> seen;
  selftest->steps = {{"watch", [&seen](App&, double t) {
                        seen.push_back(t);
                        return false;
                      }}};
  selftest->tick(app);
  clock += 1e-9;
  selftest->tick(app);
  clock -= 2e-9;  // a clock that steps back still gives a positive time
  selftest->tick(app);
  // A positive time under a microsecond, and a slightly negative one from the clock stepping back,
  // both come out as 0.000001; only an exact 0 stays 0.
  EXPECT_EQ(seen, (std::vector<double>{0.0, 0.000001, 0.000001}));
}

TEST_F(SelftestTest, ShotWaitsForItsDelayAndTheDrawnFrame) {
  auto selftest = make();
  // shot(name, delay) builds a step named "shot " plus the name.
  selftest->steps = {selftest->shot("x-name", 1.0)};
  EXPECT_EQ(selftest->steps[0].name, "shot x-name");
  selftest->tick(app);
  clock += 0.9;
  // 0.9 s is under the 1 s delay, so no request yet.
  selftest->tick(app);
  EXPECT_TRUE(app.screenshotRequest.empty());
  clock += 0.2;
  // At 1.1 s the request names <shotsDir>/x-name.png.
  selftest->tick(app);
  EXPECT_EQ(nativePath(app.screenshotRequest), nativePath(selftest->shotsDir + "/x-name.png"));
  selftest->tick(app);  // the frame has not been drawn yet
  selftest->tick(app);
  EXPECT_EQ(selftest->index, 0u);
  // Clearing the request is what turn() does once a frame is drawn; only then does the step finish
  // and log its screenshot line.
  app.screenshotRequest.clear();
  selftest->tick(app);
  EXPECT_EQ(selftest->index, 1u);
  EXPECT_EQ(log(*selftest).back(), "screenshot x-name");
}

TEST_F(SelftestTest, DefaultShotDelayIsEightTenths) {
  auto selftest = make();
  selftest->steps = {selftest->shot("d")};
  selftest->tick(app);
  clock += 0.79;
  // At 0.79 s no request, and at 0.81 s one, so the default delay lies between them.
  selftest->tick(app);
  EXPECT_TRUE(app.screenshotRequest.empty());
  clock += 0.02;
  selftest->tick(app);
  EXPECT_FALSE(app.screenshotRequest.empty());
}

// Records the language and tab after each completed step.
void watchSteps(Selftest& selftest, std::vector<std::string>& seen) {
  for (Selftest::Step& step : selftest.steps) {
    // The wrapper owns copies of the old action and name, so replacing step.action does not make
    // the new action call itself.
    step.action = [action = step.action, name = step.name, &seen](App& app, double t) {
      const bool done = action(app, t);
      if (done)
        seen.push_back(name + " " + std::string(language()) + " " +
                       std::to_string(static_cast<int>(app.nav.tab())));
      return done;
    };
  }
}

// Without an update check running, the screens scenario waits half a second, photographs each
// tab in both languages and the what's-new dialog, and logs what the check and the release say.
TEST_F(SelftestTest, ScreensScenarioPhotographsEveryTab) {
  options.screens = true;
  // A 40-character release commit and a non-empty change log give the what's-new step something to
  // show and the release log line its commit.
  app.identity.releaseCommit = std::string(40, 'c');
  app.identity.changelogText = "- One thing.";
  auto selftest = make();
  std::vector<std::string> seen;
  watchSteps(*selftest, seen);
  ASSERT_TRUE(runToEnd(*selftest));
  EXPECT_EQ(selftest->exitCode(), 0);
  EXPECT_TRUE(app.quitConfirmed);
  // The flag is still true at the end, unlike WhatsNewStaysClosedWithoutAChangeLog, where an empty
  // change log leaves it false.
  EXPECT_TRUE(app.showWhatsNew);
  EXPECT_EQ(seen, (std::vector<std::string>{"wait for the update check en 0",
                                            "shot s1-play en 0",
                                            "settings en 1",
                                            "shot s2-settings en 1",
                                            "maintenance en 2",
                                            "shot s3-maintenance en 2",
                                            "french fr 0",
                                            "shot s4-play-fr fr 0",
                                            "french maintenance fr 2",
                                            "shot s5-maintenance-fr fr 2",
                                            "de de 0",
                                            "shot s4-play-de de 0",
                                            "de maintenance de 2",
                                            "shot s5-maintenance-de de 2",
                                            "es es 0",
                                            "shot s4-play-es es 0",
                                            "es maintenance es 2",
                                            "shot s5-maintenance-es es 2",
                                            "pt_BR pt_BR 0",
                                            "shot s4-play-pt_BR pt_BR 0",
                                            "pt_BR maintenance pt_BR 2",
                                            "shot s5-maintenance-pt_BR pt_BR 2",
                                            "ru ru 0",
                                            "shot s4-play-ru ru 0",
                                            "ru maintenance ru 2",
                                            "shot s5-maintenance-ru ru 2",
                                            "what's new en 0",
                                            "shot s6-whats-new en 0",
                                            "quit en 0"}));
  const auto lines = log(*selftest);
  ASSERT_GE(lines.size(), 3u);
  // No update check ran, so its line shows state 0 with empty fields; the source line repeats the
  // commit set above.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"update check: state 0,   ",
                                      "source " + std::string(40, 'c') + ", built from ",
                                      "screens done"}));
  // With n languages: three English tabs, two pictures in each of the other n - 1, and what's new;
  // e.g. six languages give 4 + 2 * 5 = 14.
  EXPECT_EQ(requests.size(), 4u + 2u * (languages().size() - 1))
      << "three tabs, two in each other language, what's new";
}

TEST_F(SelftestTest, ScreensScenarioWaitsForTheUpdateCheckAtMostSixSeconds) {
  options.screens = true;
  auto selftest = make();
  turn(*selftest, 0);
  // 0.4 s elapsed in total.
  turn(*selftest, 0.4);
  EXPECT_EQ(selftest->index, 0u);  // never before half a second
  // 0.6 s elapsed: past the half-second minimum, and with no check running the wait ends on this
  // turn.
  turn(*selftest, 0.2);
  EXPECT_EQ(selftest->index, 1u);  // an idle check is not "checking"
}

TEST_F(SelftestTest, WhatsNewStaysClosedWithoutAChangeLog) {
  options.screens = true;
  // The dialog flag is set before the run; with no change log the screens run leaves it false.
  app.showWhatsNew = true;
  auto selftest = make();
  ASSERT_TRUE(runToEnd(*selftest));
  EXPECT_FALSE(app.showWhatsNew);
}

// With nothing to check, build or play, the error demo still walks every step: its game and
// build failures are tolerated.
TEST_F(SelftestTest, ErrorDemoWalksEveryStepWithoutAKit) {
  options.errorDemo = true;
  // A non-zero crash time adds the crash step, so this run also covers a crash launch with no
  // game.
  options.crashSeconds = 1;
  auto selftest = make();
  std::vector<std::string> seen;
  watchSteps(*selftest, seen);
  ASSERT_TRUE(runToEnd(*selftest));
  EXPECT_TRUE(app.quitConfirmed);
  // Every step ran: index reached the end rather than stopping at a failure.
  EXPECT_EQ(selftest->index, selftest->steps.size());
  EXPECT_EQ(selftest->exitCode(), 0);
  EXPECT_TRUE(inOrder(seen, {"french welcome fr 0", "english en 0", "settings en 1",
                             "video change en 1", "maintenance en 2", "french fr 0",
                             "french settings fr 1", "english en 0", "quit en 0"}));
  const auto lines = log(*selftest);
  // The disc check line appears twice, once for the vanishing copy and once for the real disc
  // before 05-ready. With no game on disk, both start lines show pid 0 and exit code 0, and the
  // run goes on.
  EXPECT_TRUE(inOrder(lines, {"screenshot 01-welcome",
                              "screenshot 02-welcome-fr",
                              "disc check: The disc could not be checked.",
                              "screenshot 04-build-error",
                              "disc check: The disc could not be checked.",
                              "screenshot 05-ready",
                              "build started",
                              "screenshot 09-built",
                              "screenshot 10-settings",
                              "screenshot 11-settings-saved",
                              "screenshot 12-maintenance",
                              "screenshot 13-play-fr",
                              "screenshot 14-settings-fr",
                              "game started (pid 0)",
                              "game exited, code 0, crash report: none",
                              "screenshot 15-after-play",
                              "game started to crash (pid 0)",
                              "game exited, code 0, crash report: none",
                              "screenshot 16-crash",
                              "selftest done"}));
  // The vanishing copy is gone before the build starts.
  EXPECT_FALSE(exists(selftest->shotsDir + "/vanishing-disc.iso"));
  // The video-change step saved 1280 by 960 windowed to video.ini, and the App marks its video
  // settings as loaded.
  VideoSettings saved;
  ASSERT_TRUE(saved.load(app.layout.videoIni));
  EXPECT_EQ(saved.width, 1280);
  EXPECT_EQ(saved.height, 960);
  EXPECT_EQ(saved.mode, "windowed");
  EXPECT_TRUE(app.video.loaded);
}

TEST_F(SelftestTest, ABuildWithoutAPlayableGameEndsTheRun) {
  // With default options the build ends with no playable game: the run fails, asks to quit and
  // exits with 1.
  auto selftest = make();
  ASSERT_TRUE(runToEnd(*selftest));
  EXPECT_TRUE(app.quitConfirmed);
  EXPECT_TRUE(selftest->failed);
  EXPECT_EQ(selftest->exitCode(), 1);
  const auto lines = log(*selftest);
  EXPECT_TRUE(inOrder(lines, {"screenshot 01-welcome", "screenshot 02-welcome-fr",
                              "disc check: The disc could not be checked.", "screenshot 05-ready",
                              "build started", "FAIL build did not produce a playable game"}));
  // The failure is the last log line, since the run stops there.
  EXPECT_EQ(lines.back(), "FAIL build did not produce a playable game");
}

TEST_F(SelftestTest, WrongDiscIsCheckedAndPhotographed) {
  // This path is never written, so its check fails like the real disc's.
  options.wrongDisc = temp / "wrong.iso";
  auto selftest = make();
  ASSERT_TRUE(runToEnd(*selftest));
  EXPECT_TRUE(inOrder(log(*selftest), {"screenshot 02-welcome-fr", "screenshot 03-wrong-disc",
                                       "disc check: The disc could not be checked."}));
  // The disc verdict stays on the wrong disc's result after the run, as said in English.
  EXPECT_EQ(say(app.discCheck.discVerdict), "The disc could not be checked.");
}

// The build step, driven through App's fields as the frame loop and the kit would move them.
class BuildStepTest : public SelftestTest {
 protected:
  // Each test starts with a script that holds only the build step; tests that change options make
  // a new Selftest, since options are read at construction.
  BuildStepTest() {
    selftest = make();
    selftest->steps = {selftest->buildStep()};
  }
  // Fills the eight-stage progress list as the kit would report it. Stages before runningIndex are
  // done, with 0.5 * (i + 1) seconds, the one at runningIndex is running with the given percent
  // and start time, and the rest are pending; e.g. runningIndex 6 makes compile the running stage.
  void stages(int runningIndex, int percent, double started) {
    static const char* keys[] = {"verify",    "extract", "configure", "tools",
                                 "recompile", "packs",   "compile",   "stage"};
    app.progress.stages.clear();
    for (int i = 0; i < 8; ++i) {
      Stage stage;
      stage.key = keys[i];
      stage.state = i < runningIndex    ? kStageDone
                    : i == runningIndex ? kStageRunning
                                        : kStagePending;
      stage.seconds = i < runningIndex ? 0.5 * (i + 1) : 0;
      if (i == runningIndex) {
        stage.percent = percent;
        stage.started = started;
      }
      app.progress.stages.push_back(stage);
    }
    // extract is then marked skipped whatever its state, so the summary shows "extract skipped".
    app.progress.stages[1].state = kStageSkipped;
  }
  // Marks the build task finished and goes to the screen it ended on; in these tests main leads to
  // "ready" and stopped to "failed: ..." in the end line.
  void ended(Screen screen) {
    scf::testing::markRunning(app, scf::TaskKind::build, false);
    app.nav.go(screen);
  }
  // An executable and a boot file are enough for the build step's final check to find a playable
  // game (compare the Ready and ReadyButNoGame rows).
  void playable() {
    writeFile(app.layout.gameExe, "#!/bin/sh\n");
    writeFile(app.layout.bootFile, "boot");
  }
  // Pictures are compared in native path form, so separators match on every platform.
  std::string shot(const std::string& name) { return nativePath(selftest->shotsDir + "/" + name); }
  std::vector<std::string> nativeRequests() const {
    std::vector<std::string> list;
    for (const std::string& request : requests)
      list.push_back(nativePath(request));
    return list;
  }

  std::unique_ptr<Selftest> selftest;
};

TEST_F(BuildStepTest, CancelStopsAtCompilePhotographsAndResumes) {
  options.cancel = true;
  selftest = make();
  selftest->steps = {selftest->buildStep()};
  // The first turn starts the build and logs "build started".
  turn(*selftest, 0);
  scf::testing::markRunning(app, scf::TaskKind::build, true);  // as BuildRun::start would
  stages(2, 10, clock);
  turn(*selftest, 0.5);  // configure has run for half a second: no picture yet
  // 1.1 s into configure: its picture is requested as 06-build-3-configure, numbering the stage
  // from 1.
  turn(*selftest, 0.6);
  stages(6, 20, clock);
  turn(*selftest, 0.5);
  // Compile has now run 1.1 s, so 06-build-7-compile is requested.
  turn(*selftest, 0.6);  // compile at 20 %, for more than a second
  stages(6, 39, clock - 2);
  turn(*selftest);
  // At 39 % compile does not stop yet.
  EXPECT_FALSE(app.build.stopRequested);
  stages(6, 41, clock - 3);
  turn(*selftest);
  // At 41 % the stop is requested, and the log records the stage and percent.
  EXPECT_TRUE(app.build.stopRequested);
  // The stopped build ends on the main screen.
  ended(Screen::main);
  turn(*selftest);  // the stopped screen is photographed
  turn(*selftest);  // then the build resumes
  scf::testing::markRunning(app, scf::TaskKind::build, true);
  app.build.stopRequested = false;
  // 45 % is under the half-way mark; 50 % brings 07-build-compile-half, and 80 % brings nothing
  // more.
  stages(6, 45, clock);
  turn(*selftest, 2.0);  // compile was photographed in the first run: no second picture
  stages(6, 50, clock - 2);
  turn(*selftest);
  stages(6, 80, clock - 3);
  turn(*selftest);
  playable();
  // The status text and last_build_seconds feed the notice line logged when the build ends.
  app.build.statusText = literal("The game is ready. Prepared in 0:42.");
  app.settings.lastBuildSeconds = 42.5;
  // All eight stages done, their times running from 0.5 s for verify to 4.0 s for stage, as the
  // summary logs them.
  stages(8, 0, 0);
  ended(Screen::main);
  turn(*selftest);
  EXPECT_EQ(selftest->index, 1u);
  EXPECT_FALSE(selftest->failed);
  // Requests in order: configure, compile, the stopped screen, then the half-way picture from the
  // resumed run.
  EXPECT_EQ(nativeRequests(), (std::vector<std::string>{
                                  shot("06-build-3-configure.png"), shot("06-build-7-compile.png"),
                                  shot("08-stopped.png"), shot("07-build-compile-half.png")}));
  const auto lines = log(*selftest);
  const std::string notice =
      "notice: The game is ready. Prepared in 0:42. (launcher.ini last_build_seconds 42.500000)";
  EXPECT_TRUE(
      inOrder(lines, {"build started", "step configure", "step compile", "stop at compile 41 %",
                      "build resumed", "  verify 0.500000 s", "  extract skipped",
                      "  configure 1.500000 s", "  stage 4.000000 s", notice}));
  // The end line's elapsed time depends on the turns above, so only its opening and its "ready"
  // verdict are matched.
  bool endLine = false;
  for (const std::string& line : lines)
    endLine = endLine || (line.rfind("build ended after ", 0) == 0 &&
                          line.find(" s: ready") != std::string::npos);
  EXPECT_TRUE(endLine);
}

// A stage first photographed in the same turn as the half-way point keeps its picture; the
// half-way picture follows on a later turn.
TEST_F(BuildStepTest, HalfWayPictureDoesNotReplaceAStagePicture) {
  turn(*selftest, 0);
  scf::testing::markRunning(app, scf::TaskKind::build, true);
  // Compile is already at 60 % and has run 5 s, so both its stage picture and the half-way picture
  // are due on the first turn.
  stages(6, 60, clock - 5);
  turn(*selftest);
  // The second turn brings the half-way picture.
  turn(*selftest);
  EXPECT_EQ(nativeRequests(), (std::vector<std::string>{shot("06-build-7-compile.png"),
                                                        shot("07-build-compile-half.png")}));
  EXPECT_FALSE(app.build.stopRequested);  // no --cancel
}

// One build ending: the error-demo option, the screen the build ends on, whether a game is on
// disk, and the expected verdict and result text.
struct EndCase {
  const char* name;
  bool errorDemo;
  Screen screen;
  bool playable;
  bool failed;
  const char* result;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildEndTest : public BuildStepTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BuildEndTest, DecidesTheRun) {
  const EndCase& c = GetParam();
  options.errorDemo = c.errorDemo;
  selftest = make();
  selftest->steps = {selftest->buildStep()};
  turn(*selftest, 0);
  if (c.playable) playable();
  // A failure text is always set; only an ending on the stopped screen shows it in the end line.
  app.progress.failureText = literal("the disc vanished");
  ended(c.screen);
  // 3 s after the start, which the end line reports as 3.000000 s.
  turn(*selftest, 3.0);
  EXPECT_EQ(selftest->index, 1u);
  EXPECT_EQ(selftest->failed, c.failed);
  // A failing build asks to quit; a passing one leaves the app open.
  EXPECT_EQ(app.quitConfirmed, c.failed);
  const auto lines = log(*selftest);
  // Nothing set a status text or last build time here, so the notice is empty apart from 0.000000
  // seconds.
  EXPECT_TRUE(
      inOrder(lines, {"build started", std::string("build ended after 3.000000 s: ") + c.result,
                      "notice:  (launcher.ini last_build_seconds 0.000000)"}));
  // The failure line is the log's last line exactly when the run fails.
  EXPECT_EQ(lines.back() == "FAIL build did not produce a playable game", c.failed);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BuildEndTest,
    ::testing::Values(EndCase{"Ready", false, Screen::main, true, false, "ready"},
                      EndCase{"ReadyButNoGame", false, Screen::main, false, true, "ready"},
                      EndCase{"Failed", false, Screen::stopped, true, true,
                              "failed: the disc vanished"},
                      EndCase{"FailedInErrorDemo", true, Screen::stopped, false, false,
                              "failed: the disc vanished"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The play and crash steps with the stand-in game, on the real clock.
constexpr int kClosesWhenAsked = -1;

// One game launch: play or crash step, error demo or not, how the game ends, and the expected
// verdict and report.
struct GameCase {
  const char* name;
  bool crash;
  bool errorDemo;
  int code;  // the game's exit code, or kClosesWhenAsked: it runs until asked to close
  bool failed;
  bool report;  // the game writes a crash report, and the exit line names it
};

void PrintTo(const GameCase& c, std::ostream* os) {
  *os << c.name;
}

class GameStepTest : public SelftestTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(GameStepTest, RunsTheGameAndJudgesItsEnd) {
  const GameCase& c = GetParam();
  options.errorDemo = c.errorDemo;
  // Both times go to the launched game's run; with ZA2D_CAPTURE_WINDOW_DIR set, each launch gets
  // its own subfolder, play or crash.
  options.crashSeconds = 2.9;
  options.playSeconds = 0.3;
  env_.set("ZA2D_CAPTURE_WINDOW_DIR", temp / "captures");
  const std::string report = app.layout.crashesDir + "/crash-new.txt";
  // An older report already exists, so a report is named only when the game writes a new one
  // during its run (CrashWithoutReport still logs "none").
  writeFile(app.layout.crashesDir + "/crash-old.txt", "old");
  std::vector<std::string> behaviour;
  if (c.report) behaviour.push_back("write\t" + report + "\tcrash");
  // The game either exits with the row's code or stays open until asked to close.
  behaviour.push_back(c.code == kClosesWhenAsked ? std::string("close\t0")
                                                 : "exit\t" + std::to_string(c.code));
  writeGame(behaviour);
  auto selftest = make(true);
  selftest->steps = {c.crash ? selftest->crashStep() : selftest->playStep()};
  // Real-clock loop: up to 500 turns 20 ms apart, about 10 s, stopping as soon as the step moves
  // on.
  for (int i = 0; i < 500 && selftest->index == 0; ++i) {
    turn(*selftest, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(selftest->index, 1u) << "the step did not end within 10 s";
  if (c.code == kClosesWhenAsked && app.game.gameExitCode == testing::kStandInNoWindow)
    GTEST_SKIP() << testing::kNoWindowHere;
  EXPECT_EQ(selftest->failed, c.failed);
  EXPECT_FALSE(app.quitConfirmed);
  // The crash variables reach only the crash launch, and are gone from the launcher after it.
  const std::string capture = temp / (c.crash ? "captures/crash" : "captures/play");
  // The env file holds a single line, so the game ran once; only the crash launch saw the crash
  // variables, e.g. "2|1|<capture>" against "||<capture>" for play.
  EXPECT_EQ(readFile(gameEnvFile()),
            (c.crash ? "2|1|" : "||") + getEnv("ZA2D_CAPTURE_WINDOW_DIR") + "\n");
  EXPECT_TRUE(exists(capture));
  // After the step the crash variables are empty again in this process, while the capture variable
  // keeps the launch's subfolder.
  EXPECT_EQ(getEnv("ZA2D_TEST_CRASH"), "");
  EXPECT_EQ(getEnv("ZA2D_NO_DIALOGS"), "");
  EXPECT_EQ(nativePath(getEnv("ZA2D_CAPTURE_WINDOW_DIR")), nativePath(capture));
  std::vector<std::string> lines = log(*selftest);
  // The play run also says where the window was before the game and after it.
  const auto place = std::stable_partition(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("window before the game: ", 0) != 0 &&
           line.rfind("window after the game: ", 0) != 0;
  });
  EXPECT_EQ(lines.end() - place, c.crash ? 0 : 2);
  lines.erase(place, lines.end());
  // After the two setup lines, the third line is the start line with the real process id.
  const std::string started = c.crash ? "game started to crash (pid " : "game started (pid ";
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], started + std::to_string(app.game.process.processId()) + ")");
  EXPECT_NE(app.game.process.processId(), 0u);
  const std::string exited =
      "game exited, code " + std::to_string(app.game.gameExitCode) + ", crash report: ";
  ASSERT_EQ(lines.back().substr(0, exited.size()), exited);
  const std::string named = lines.back().substr(exited.size());
  // A written report is compared in native path form; without one the line ends in "none".
  EXPECT_EQ(c.report ? nativePath(named) : named, c.report ? nativePath(report) : "none");
}

INSTANTIATE_TEST_SUITE_P(
    Games, GameStepTest,
    ::testing::Values(GameCase{"PlayClosesWhenAsked", false, false, kClosesWhenAsked, false, false},
                      GameCase{"PlayEndsWithAnError", false, false, 5, true, false},
                      GameCase{"PlayErrorToleratedInErrorDemo", false, true, 5, false, false},
                      GameCase{"CrashWithReport", true, false, 3, false, true},
                      GameCase{"CrashWithoutReport", true, false, 3, true, false},
                      GameCase{"CrashCodeZeroWithReport", true, false, 0, true, true},
                      GameCase{"CrashToleratedInErrorDemo", true, true, 0, false, false}),
    [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

TEST_F(SelftestTest, AskingTheGameToCloseIsLoggedOnce) {
  options.playSeconds = 0.2;
  // The game stays open until asked, so the step must ask it to close once its play time is up.
  writeGame({"close\t0"});
  auto selftest = make(true);
  selftest->steps = {selftest->playStep()};
  for (int i = 0; i < 500 && selftest->index == 0; ++i) {
    turn(*selftest, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(selftest->index, 1u);
  if (app.game.gameExitCode == testing::kStandInNoWindow) GTEST_SKIP() << testing::kNoWindowHere;
  int asked = 0;
  for (const std::string& line : log(*selftest))
    asked += line == "asking the game to close";
  EXPECT_EQ(asked, 1);
}

struct NoGameCase {
  const char* name;
  bool crash;
  const char* line;
};

void PrintTo(const NoGameCase& c, std::ostream* os) {
  *os << c.name;
}

class NoGameTest : public SelftestTest, public ::testing::WithParamInterface<NoGameCase> {};

// No writeGame here, so no executable exists and the first turn fails the step, asks to quit and
// ends the log with the step's own failure line.
TEST_P(NoGameTest, AGameThatDoesNotStartEndsTheRun) {
  auto selftest = make();
  selftest->steps = {GetParam().crash ? selftest->crashStep() : selftest->playStep()};
  turn(*selftest, 0);
  EXPECT_TRUE(selftest->failed);
  EXPECT_TRUE(app.quitConfirmed);
  EXPECT_EQ(log(*selftest).back(), GetParam().line);
  // Without a capture base, the launcher's environment is left alone.
  EXPECT_EQ(getEnv("ZA2D_CAPTURE_WINDOW_DIR"), "");
}

// The play and crash steps each have their own failure line.
INSTANTIATE_TEST_SUITE_P(
    Steps, NoGameTest,
    ::testing::Values(NoGameCase{"Play", false, "FAIL game did not start"},
                      NoGameCase{"Crash", true, "FAIL crash-test game did not start"}),
    [](const ::testing::TestParamInfo<NoGameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scf
