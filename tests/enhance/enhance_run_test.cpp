/*
 * Drives the texture-enhancing run through the shared EnhanceFixture, mostly by clicking the panel
 * as a person would, then polling the script until it ends and reading runResult, runError,
 * textureCount and the drawn runs. A table of script bodies pins down which printed lines and exit
 * codes count as done, removed, stopped or failed. Other tests cover a run that cannot start, a
 * run refused while a build goes on, a removal that cannot be stopped, and the launcher.ini note
 * left by quitting mid-run. Each start is preceded by scriptBody or an env setting that steers the
 * script, and settingsWriter.flush comes before launcher.ini is read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/quit_request.h"
#include "app/task_turn.h"
#include "enhance/texture_pack.h"
#include "enhance_fixture.h"
#include "platform/clock.h"
#include "release/ini_file.h"
#include "release/launcher_settings.h"
#include "release/message.h"
#include "support/running_tasks.h"

namespace scf {
namespace {

using ::testing::HasSubstr;

// The three result texts in English, compared both with say(runResult) and with the text drawn on
// the panel, so a change of wording in the launcher must be matched here.
constexpr const char* kDone = "Done. The game uses them the next time it starts.";
constexpr const char* kRemoved = "Removed: the game uses its own textures.";
constexpr const char* kStopped = "Stopped. Make them again to go on where it stopped.";

using EnhanceRunTest = EnhanceFixture;

// The whole road on the demo release: make, stop, make again to the end, switch the pack off
// and on, remove; each step driven through the panel as a person would.
TEST_F(EnhanceRunTest, MakeStopMakeAgainSwitchAndRemove) {
  // Two keys written before the run so that the switch test further down can show that turning the
  // pack off and on leaves the other keys alone.
  testing::writeFile(app.layout.videoIni, "size = 800x600\nvsync = 1\n");
  ASSERT_TRUE(app.video.load(app.layout.videoIni));

  // Make.
  std::vector<DrawnRun> runs = drawPanel();
  // Before anything is made the count is 0 and no Remove button is drawn.
  EXPECT_EQ(app.enhance.textureCount, 0);
  EXPECT_FALSE(exactRun(runs, "Remove"));
  runs = click("Make enhanced textures");
  ASSERT_TRUE(app.enhance.running());
  EXPECT_FALSE(app.enhance.removing);
  // An assert, so a run that never ends stops the test instead of checking results left over from
  // before.
  ASSERT_TRUE(pollToEnd());
  EXPECT_EQ(say(app.enhance.runError), "");
  EXPECT_EQ(say(app.enhance.runResult), kDone);
  // The demo release makes 7 textures, and progress ends on the stage "finish" with done equal to
  // total.
  EXPECT_EQ(app.enhance.textureCount, 7);
  EXPECT_EQ(app.enhance.progress().stage, "finish");
  EXPECT_EQ(app.enhance.progress().done, 7U);
  EXPECT_EQ(app.enhance.progress().total, 7U);
  runs = drawPanel();
  const DrawnRun* result = exactRun(runs, kDone);
  ASSERT_TRUE(result) << joined(runs);
  EXPECT_EQ(result->colour, opaque(colGood));
  EXPECT_TRUE(exactRun(runs, "Make again"));
  EXPECT_TRUE(exactRun(runs, "Remove"));
  EXPECT_TRUE(exactRun(runs, "In the game: on"));

  // Make again, slowly, and stop while it upscales: the old count stays (two pack files gone
  // meanwhile would show in a recount), the green stopped text and the buttons come back in
  // the frame of the click, and the script's tree is ended.
  env.set("ZA2D_DEMO_ENHANCE_SECONDS", "60");
  // With ZA2D_DEMO_ENHANCE_SECONDS at 60 the demo script runs slowly enough for the Stop click to
  // land mid-run.
  click("Make again");
  ASSERT_TRUE(app.enhance.running());
  // Waits for either the upscale stage or the end of the run; the next assert tells the two apart
  // and prints runError if the run ended early.
  ASSERT_TRUE(pollUntil(
      [&] { return app.enhance.progress().stage == "upscale" || !app.enhance.running(); }));
  ASSERT_TRUE(app.enhance.running()) << say(app.enhance.runError);
  // Two pack files taken away: a recount after the stop would give 5, so the expected 7 below
  // shows that the count is kept.
  std::filesystem::remove(packFile("CARS_CAR01.png"));
  std::filesystem::remove(packFile("CARS_CAR02.png"));
  runs = drawPanel();
  EXPECT_TRUE(exactRun(runs, "Upscaling with Real-ESRGAN…")) << joined(runs);
  EXPECT_FALSE(exactRun(runs, "Make again"));
  // click returns the runs of the frame of the click itself, so the stopped text and the buttons
  // coming back are checked in that same frame.
  runs = click("Stop");
  EXPECT_FALSE(app.enhance.running());
  EXPECT_EQ(app.enhance.textureCount, 7);
  EXPECT_EQ(say(app.enhance.runResult), kStopped);
  const DrawnRun* stopped = exactRun(runs, kStopped);
  ASSERT_TRUE(stopped) << joined(runs);
  EXPECT_EQ(stopped->colour, opaque(colGood));
  EXPECT_TRUE(exactRun(runs, "Make again")) << joined(runs);
  EXPECT_TRUE(exactRun(runs, "Remove"));
  EXPECT_FALSE(exactRun(drawPanel(), "Stop"));
  // running() is already false at the click, but the script's process is waited on separately,
  // with up to 2 seconds to end.
  EXPECT_TRUE(pollUntil([&] { return !app.enhance.process.running(); }, 2.0));
  // Nothing more is reported for a stopped run.
  app.enhance.poll(nowSeconds());
  EXPECT_EQ(say(app.enhance.runError), "");
  EXPECT_EQ(app.enhance.textureCount, 7);

  // Make again to the end.
  env.set("ZA2D_DEMO_ENHANCE_SECONDS", "0");
  // With the seconds at 0 the demo finishes at once; the two removed files are made again, and no
  // ".work" folder is left behind.
  click("Make again");
  ASSERT_TRUE(pollToEnd());
  EXPECT_EQ(say(app.enhance.runResult), kDone);
  EXPECT_EQ(say(app.enhance.runError), "");
  EXPECT_EQ(app.enhance.textureCount, 7);
  EXPECT_TRUE(testing::exists(packFile("CARS_CAR01.png")));
  EXPECT_FALSE(testing::exists(packFile(".work")));

  // The switch: off stores the key, on erases it; the other keys stay.
  runs = click("In the game: on");
  // The button labelled "on" turns the pack off, which is stored as texture_pack = off, while
  // vsync and size keep their values.
  EXPECT_FALSE(texturePackOn(app.video));
  IniFile file = readIniFile(app.layout.videoIni, true);
  EXPECT_EQ(file.values["texture_pack"], "off");
  EXPECT_EQ(file.values["vsync"], "1");
  EXPECT_EQ(file.values["size"], "800x600");
  runs = drawPanel();
  EXPECT_TRUE(exactRun(runs, "In the game: off")) << joined(runs);
  click("In the game: off");
  EXPECT_TRUE(texturePackOn(app.video));
  file = readIniFile(app.layout.videoIni, true);
  // Turning it back on erases the key rather than writing another value.
  EXPECT_EQ(file.values.count("texture_pack"), 0U);
  EXPECT_EQ(file.values["vsync"], "1");

  // Remove: asked first (making them again may take an hour); Escape keeps them.
  click("Remove");
  // Clicking Remove only opens the question; no run starts until it is answered.
  EXPECT_FALSE(app.enhance.running());
  drawPanel();
  runs = questionRuns();
  ASSERT_TRUE(exactRun(runs, "Remove the enhanced textures?")) << joined(runs);
  EXPECT_TRUE(exactRun(runs, "Keep them"));
  // Escape closes the question and keeps the files, just as "Keep them" does below.
  pressKey(ImGuiKey_Escape);
  drawPanel();
  EXPECT_TRUE(questionRuns().empty()) << "Escape keeps them";
  EXPECT_FALSE(app.enhance.running());
  EXPECT_TRUE(testing::exists(packFile("CARS_CAR01.png")));
  click("Remove");
  drawPanel();
  clickInQuestion("Keep them");
  drawPanel();
  EXPECT_TRUE(questionRuns().empty());
  EXPECT_FALSE(app.enhance.running());
  click("Remove");
  drawPanel();
  // Only the question's own Remove button starts the run, and it starts with removing set.
  clickInQuestion("Remove");
  ASSERT_TRUE(app.enhance.running());
  EXPECT_TRUE(app.enhance.removing);
  ASSERT_TRUE(pollToEnd());
  EXPECT_EQ(say(app.enhance.runResult), kRemoved);
  EXPECT_EQ(say(app.enhance.runError), "");
  EXPECT_EQ(app.enhance.textureCount, 0);
  // packFile("") is the pack folder itself, which the removal takes away as a whole.
  EXPECT_FALSE(testing::exists(packFile("")));
  runs = drawPanel();
  EXPECT_TRUE(exactRun(runs, "Make enhanced textures"));
  EXPECT_FALSE(exactRun(runs, "Remove"));
  EXPECT_TRUE(exactRun(runs, kRemoved));
}

// How a run ends, from what the script prints and its exit code.
TEST_F(EnhanceRunTest, TheEndOfARunFromItsLinesAndExitCode) {
  // One script and what its run must end with: the error shown or the result shown, one of the two
  // empty.
  struct Case {
    const char* name;
    const char* script;
    bool remove;
    const char* error;
    const char* result;
  };
  // A run counts as done only on a line "done " followed by more text and an exit code of 0. An
  // earlier error line is overruled by a later done with 0. Lines still in the pipe, and lines
  // from a helper the script started, count after the script has ended. SIGKILL gives 128 + 9 =
  // 137.
  const Case cases[] = {
      {"done and 0", "print('step finish')\nprint('done 7 textures')\n", false, "", kDone},
      {"done and 0, removing", "print('done removed')\n", true, "", kRemoved},
      {"0 without done", "print('step upscale')\nprint('progress 3 7')\n", false,
       "It stopped (exit code 0).", ""},
      {"done without a space", "print('done')\n", false, "It stopped (exit code 0).", ""},
      {"done but 2", "print('done 7 textures')\nraise SystemExit(2)\n", false,
       "It stopped (exit code 2).", ""},
      {"an error line", "print('error the disc data is damaged')\nraise SystemExit(1)\n", false,
       "the disc data is damaged", ""},
      {"an error line, then done and 0", "print('error a warning')\nprint('done 7 textures')\n",
       false, "", kDone},
      {"the last line just before the end", "import sys\nsys.stdout.write('done 7 textures')\n",
       false, "", kDone},
      // The pipe still holds much of the output when the script ends.
      {"a flood of lines, then done",
       "import sys\nsys.stdout.write('progress 1 2\\n' * 200000 + 'done 7 textures\\n')\n", false,
       "", kDone},
      // What the script's own helper prints after the script has ended still counts.
      {"the last line from a helper after the end",
       "import subprocess, sys\nsubprocess.Popen([sys.executable, '-c', 'import time; "
       "time.sleep(0.5); print(\"done 7 textures\")'])\n",
       false, "", kDone},
      {"killed", "import os, signal\nos.kill(os.getpid(), signal.SIGKILL)\n", false,
       "It stopped (exit code 137).", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces the script before its start.
    scriptBody(c.script);
    // Old texts set on purpose: the start must clear both, as the two checks after it show.
    app.enhance.runResult = literal("old result");
    app.enhance.runError = literal("old error");
    startEnhance(app, c.remove);
    ASSERT_TRUE(app.enhance.running());
    EXPECT_EQ(say(app.enhance.runResult), "");
    EXPECT_EQ(say(app.enhance.runError), "");
    ASSERT_TRUE(pollToEnd());
    EXPECT_EQ(say(app.enhance.runError), c.error);
    EXPECT_EQ(say(app.enhance.runResult), c.result);
    // The count never comes from the printed number: these scripts leave no pack files, so "done 7
    // textures" still leaves it at 0.
    EXPECT_EQ(app.enhance.textureCount, 0);
    const std::vector<DrawnRun> runs = drawPanel();
    // An empty error marks success, and then the result is the text looked for on the panel.
    const bool failed = c.error[0] != '\0';
    const DrawnRun* shown = exactRun(runs, failed ? c.error : c.result);
    ASSERT_TRUE(shown) << joined(runs);
    EXPECT_EQ(shown->colour, opaque(failed ? colBad : colGood));
  }
}

TEST_F(EnhanceRunTest, ARunThatCannotStartSaysWhy) {
  // A Python path that does not exist makes the start fail at once, so no run begins.
  app.layout.pythonExe = dir / "no-python";
  app.enhance.runResult = literal("old");
  startEnhance(app, false);
  EXPECT_FALSE(app.enhance.running());
  EXPECT_THAT(say(app.enhance.runError), HasSubstr("It could not start: "));
  // There must be a reason after the prefix, not the prefix alone.
  EXPECT_GT(say(app.enhance.runError).size(), std::string("It could not start: ").size());
  EXPECT_EQ(say(app.enhance.runResult), "");
  // After the language switch the same failure is worded in French.
  setLanguage("fr");
  startEnhance(app, false);
  EXPECT_THAT(say(app.enhance.runError), HasSubstr("Impossible de démarrer : "));
}

TEST_F(EnhanceRunTest, NothingStartsWhileARunOrABuildGoesOn) {
  // With a build marked as running, the start is refused before any process is made, so the
  // process id stays 0.
  scriptBody("print('done 1')\n");
  scf::testing::markRunning(app, scf::TaskKind::build, true);
  startEnhance(app, false);
  EXPECT_FALSE(app.enhance.running());
  EXPECT_EQ(app.enhance.process.processId(), 0U);
  scf::testing::markRunning(app, scf::TaskKind::build, false);

  scriptBody("import time\ntime.sleep(30)\n");
  startEnhance(app, false);
  ASSERT_TRUE(app.enhance.running());
  const std::uint32_t first = app.enhance.process.processId();
  // A second start during a run changes neither the process nor the removing flag.
  startEnhance(app, true);
  EXPECT_EQ(app.enhance.process.processId(), first);
  EXPECT_FALSE(app.enhance.removing);
  // Stopped here so that the 30-second sleep does not outlive the test.
  app.enhance.stop(nowSeconds());
  EXPECT_FALSE(app.enhance.running());
}

TEST_F(EnhanceRunTest, ARemovalCannotBeStopped) {
  // The script flushes its step line so that the panel shows "Removing…" while the script sleeps.
  scriptBody(
      "import time\nprint('step remove', flush=True)\ntime.sleep(1)\nprint('done removed')\n");
  startEnhance(app, true);
  ASSERT_TRUE(app.enhance.running());
  const std::vector<DrawnRun> runs = drawPanel();
  EXPECT_TRUE(exactRun(runs, "Removing…")) << joined(runs);
  EXPECT_FALSE(exactRun(runs, "Stop"));
  // stop() is ignored during a removal, and the run goes on to its removed result.
  app.enhance.stop(nowSeconds());
  EXPECT_TRUE(app.enhance.running());
  ASSERT_TRUE(pollToEnd());
  EXPECT_EQ(say(app.enhance.runResult), kRemoved);
}

// Closing the window during a making run asks first; stopping to quit keeps it noted in
// launcher.ini, so the next start says on the panel that the run was stopped. A run that then
// ends by itself clears the note.
TEST_F(EnhanceRunTest, AQuitDuringAMakingRunAsksAndTheNextStartSaysItStopped) {
  // Reads launcher.ini afresh on each call, so each check sees what was last flushed.
  const auto savedSettings = [&] {
    LauncherSettings settings;
    EXPECT_TRUE(settings.load(app.layout.launcherIni));
    return settings;
  };
  env.set("ZA2D_DEMO_ENHANCE_SECONDS", "60");
  click("Make enhanced textures");
  ASSERT_TRUE(app.enhance.running()) << say(app.enhance.runError);
  // The settings are written through settingsWriter, so they are flushed, waiting up to 5 seconds,
  // before the file is read.
  app.settingsWriter.flush(5.0);
  EXPECT_TRUE(savedSettings().enhancePending);
  // false means the close is held back and the question is raised through quitAsked, while the run
  // keeps going.
  EXPECT_FALSE(answerCloseRequest(app)) << "the run would be thrown away";
  EXPECT_TRUE(app.quitAsked);
  EXPECT_TRUE(app.enhance.running());

  // Stopping for the quit cancels the run, yet the pending note stays in launcher.ini for the next
  // start.
  stopWorkForQuit(app, nowSeconds());
  EXPECT_EQ(app.enhance.state(), TaskState::cancelled);
  EXPECT_TRUE(pollUntil([&] { return !app.enhance.process.running(); }, 10.0));
  app.settingsWriter.flush(5.0);
  EXPECT_TRUE(savedSettings().enhancePending);

  // The launcher started again.
  App again;
  // A fresh App on the same release plays the part of the launcher started again, and reads the
  // note to show the stopped text.
  resolveLayout(again, app.layout.releaseDir);
  restoreEnhanceStop(again);
  EXPECT_EQ(say(again.enhance.runResult), kStopped);

  env.set("ZA2D_DEMO_ENHANCE_SECONDS", "0");
  startEnhance(again, false);
  ASSERT_TRUE(again.enhance.running()) << say(again.enhance.runError);
  // pollTask returns true on the turn that sees the end; it is called every 10 ms for up to 120
  // seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!pollTask(again, TaskKind::enhance, nowSeconds()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(again.enhance.state(), TaskState::succeeded) << say(again.enhance.runError);
  again.settingsWriter.flush(5.0);
  LauncherSettings saved;
  ASSERT_TRUE(saved.load(again.layout.launcherIni));
  // A run that ends by itself clears the note, and the key is left out of the file entirely.
  EXPECT_FALSE(saved.enhancePending);
  EXPECT_EQ(testing::readFile(again.layout.launcherIni).find("enhance_pending"), std::string::npos)
      << "a file without the note reads as before";
}

// Only a build or a making run would lose work on quit; a removal, a disc check and the game would
// not. answerCloseRequest returns true, closing at once, only when nothing would be lost, and
// otherwise sets quitAsked.
TEST(WorkAtQuit, OnlyWorkThatWouldBeLostIsAskedFor) {
  struct Case {
    const char* name;
    TaskKind running;
    bool removing;
    WorkAtQuit work;
  };
  const Case cases[] = {
      {"build", TaskKind::build, false, WorkAtQuit::build},
      {"making textures", TaskKind::enhance, false, WorkAtQuit::enhance},
      {"removing textures", TaskKind::enhance, true, WorkAtQuit::none},
      {"disc check", TaskKind::discCheck, false, WorkAtQuit::none},
      {"game", TaskKind::game, false, WorkAtQuit::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    testing::markRunning(app, c.running, true);
    app.enhance.removing = c.removing;
    EXPECT_EQ(workLostByQuit(app), c.work);
    EXPECT_EQ(answerCloseRequest(app), c.work == WorkAtQuit::none);
    EXPECT_EQ(app.quitAsked, c.work != WorkAtQuit::none);
  }
}

}  // namespace
}  // namespace scf
