// The table of tasks that may run together: every pair of tasks, the second started through its
// own start function while the first runs, is refused with the first one's sentence and changes
// nothing; with nothing running, each start gets past the table.

#include "app/task_table.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/build_actions.h"
#include "app/disc_actions.h"
#include "app/enhance_actions.h"
#include "app/game_launch.h"
#include "enhance/enhance_run.h"
#include "game/game_run.h"
#include "platform/clock.h"
#include "prepare/build_run.h"
#include "prepare/disc_check.h"
#include "release/tr.h"
#include "support/running_tasks.h"
#include "support/test_support.h"
#include "ui/screen_layout.h"
#include "update/update_install.h"

namespace scf {
namespace {

using testing::markRunning;
// Every TaskKind, taken from the test support, so each loop covers all pairs.
constexpr const auto& kAll = testing::kAllTasks;

// Readable task names for failure messages; "?" covers a value outside the switch.
const char* name(TaskKind task) {
  switch (task) {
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
  return "?";
}

// What a start leaves behind when it gets past the table in this test's release (which has no
// kit, no game program and an update host that does not answer): each start fails or begins in
// its own visible way.
bool startLeftATrace(const App& app, TaskKind task) {
  // Each case checks the failure field its start fills and whether the task runs, so either
  // outcome counts as having got past the table.
  switch (task) {
    case TaskKind::discCheck:
      return !app.discCheck.discVerdict.empty() || app.discCheck.running();
    case TaskKind::build:
      return !app.progress.failureText.empty() || app.build.running();
    case TaskKind::game:
      return !app.game.startError.empty() || app.game.running();
    case TaskKind::update:
      // The update shows its start only through its state; anything other than idle counts.
      return app.updateInstall.state() != TaskState::idle;
    case TaskKind::enhance:
      return !app.enhance.runError.empty() || app.enhance.running();
  }
  return false;
}

// Starts a task through its own start function; the update asks for a fixed tag and display
// version.
void start(App& app, TaskKind task) {
  switch (task) {
    case TaskKind::discCheck:
      startDiscCheck(app, app.settings.disc);
      break;
    case TaskKind::build:
      startBuild(app);
      break;
    case TaskKind::game:
      launchGame(app);
      break;
    case TaskKind::update:
      app.startUpdate("v9.0.0", "9.0.0");
      break;
    case TaskKind::enhance:
      startEnhance(app, false);
      break;
  }
}

class TaskTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLanguage("en");
    layOutScreenApp(app, dir);
    // The interpreter path names a file that does not exist, so no build script can really run.
    app.layout.pythonExe = dir / "kit/python/missing-python";
    app.layout.buildScript = dir / "source/scf_build.py";
    app.layout.sourceDir = dir / "source";
    // A game "built" as files, which no system can start.
    testing::writeFile(app.layout.gameExe, "not a program");
    testing::writeFile(app.layout.bootFile, "boot");
    app.nav.go(Screen::main);
    // A loopback address, so the update download never leaves the machine.
    app.updateInstall.downloadPrefix = "http://127.0.0.1:9/";
  }
  void TearDown() override {
    setLanguage("en");
    // Clears every running mark, so no task stays marked after a test that stopped midway.
    for (TaskKind task : kAll)
      markRunning(app, task, false);
  }

  testing::TempFolder dir;
  App app;
};

TEST_F(TaskTableTest, NoTwoTasksRunTogether) {
  for (TaskKind first : kAll) {
    for (TaskKind second : kAll) {
      // The table allows no pair at all, a task with itself included.
      EXPECT_FALSE(mayRunTogether(first, second)) << name(first) << " / " << name(second);
    }
  }
}

TEST_F(TaskTableTest, EveryStartIsRefusedWhileAnotherTaskRunsAndSaysWhy) {
  for (TaskKind first : kAll) {
    for (TaskKind second : kAll) {
      SCOPED_TRACE(std::string(name(second)) + " started while the " + name(first) + " runs");
      // The first task is marked running only around the refusal query and the start, and is
      // cleared before the trace is read.
      markRunning(app, first, true);
      const std::string why = taskRefusal(app, second);
      EXPECT_FALSE(why.empty());
      // The kept refusal is cleared, so the checks below see only the one this start makes.
      app.refusal = TaskRefusal{};
      // Noted to check that a refused start does not change the screen.
      const Screen screen = app.nav.screen();
      start(app, second);
      markRunning(app, first, false);
      EXPECT_FALSE(startLeftATrace(app, second));
      EXPECT_EQ(app.nav.screen(), screen);
      ASSERT_TRUE(app.refusal.active);
      EXPECT_EQ(app.refusal.wanted, second);
      EXPECT_EQ(app.refusal.blocker, first);
      // The kept refusal says what did not happen and the table's reason.
      EXPECT_NE(refusalText(app.refusal).find(why), std::string::npos) << refusalText(app.refusal);
    }
  }
}

TEST_F(TaskTableTest, WithNothingRunningEveryStartGetsPastTheTable) {
  for (TaskKind task : kAll) {
    SCOPED_TRACE(name(task));
    EXPECT_EQ(taskRefusal(app, task), "");
    start(app, task);
    EXPECT_FALSE(app.refusal.active);
    EXPECT_TRUE(startLeftATrace(app, task));
    // Whatever began is ended before the next one starts.
    app.discCheck.stop(nowSeconds());
    app.build.stop(nowSeconds());
    // Only the update has a downloader thread, which must be joined before the App is reused.
    if (app.updateInstall.running()) {
      app.updateInstall.stop(nowSeconds());
      app.updateInstall.downloader.join();
      markRunning(app, TaskKind::update, false);
    }
    // The remaining kinds are cleared as marks, so none of them refuses the next start.
    scf::testing::markRunning(app, scf::TaskKind::build, false);
    scf::testing::markRunning(app, scf::TaskKind::enhance, false);
    scf::testing::markRunning(app, scf::TaskKind::game, false);
  }
}

TEST_F(TaskTableTest, RefusalsAreSentencesInBothLanguages) {
  for (TaskKind first : kAll) {
    markRunning(app, first, true);
    setLanguage("en");
    const std::string english =
        taskRefusal(app, TaskKind::build == first ? TaskKind::game : TaskKind::build);
    setLanguage("fr");
    const std::string french =
        taskRefusal(app, TaskKind::build == first ? TaskKind::game : TaskKind::build);
    setLanguage("en");
    markRunning(app, first, false);
    EXPECT_FALSE(english.empty()) << name(first);
    EXPECT_NE(english, french) << name(first);
    // Both languages must end their sentence with a full stop.
    EXPECT_EQ(english.back(), '.') << english;
    EXPECT_EQ(french.back(), '.') << french;
  }
}

TEST_F(TaskTableTest, AKeptRefusalFollowsTheLanguageAndEndsWithItsBlocker) {
  markRunning(app, TaskKind::build, true);
  startDiscCheck(app, app.settings.disc);
  ASSERT_TRUE(app.refusal.active);
  const std::string english = refusalText(app.refusal);
  setLanguage("fr");
  EXPECT_NE(refusalText(app.refusal), english);
  setLanguage("en");
  // expireRefusal keeps the refusal while its blocker still runs and drops it once the blocker has
  // stopped.
  expireRefusal(app);
  EXPECT_TRUE(app.refusal.active) << "the build still runs";
  markRunning(app, TaskKind::build, false);
  expireRefusal(app);
  EXPECT_FALSE(app.refusal.active);
}

TEST_F(TaskTableTest, AFileDroppedOnTheMissingFilesScreenIsRefusedWithItsReason) {
  app.nav.go(Screen::missingFiles);
  // On the missing-files screen a chosen disc starts no check and leaves the verdict empty; the
  // refusal text mentions the release not being complete.
  takeChosenDisc(app, app.settings.disc);
  EXPECT_FALSE(app.discCheck.running());
  EXPECT_TRUE(app.discCheck.discVerdict.empty());
  EXPECT_EQ(app.nav.screen(), Screen::missingFiles);
  ASSERT_TRUE(app.refusal.active);
  EXPECT_NE(refusalText(app.refusal).find("complete"), std::string::npos);
}

}  // namespace
}  // namespace scf
