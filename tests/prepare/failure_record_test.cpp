// A failed build is kept with the build: a launcher started again shows the same failure until
// the next build starts; a record it cannot read changes nothing.
#include "prepare/failure_record.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/build_actions.h"
#include "prepare/build_failure.h"
#include "release/tr.h"
#include "support/test_support.h"
#include "ui/screen_layout.h"

namespace scf {
namespace {

// Two Apps laid out in the same temporary folder. first plays the launcher whose build failed and
// writes the record; next plays the launcher started again, which reads the record back.
class FailureRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layOutScreenApp(first, dir);
    layOutScreenApp(next, dir);
    // A compile-stage failure with a two-line text and 70 output lines, so a round trip can be
    // checked for the stage, the text and the output lines compared as a whole.
    first.progress.reset(0);
    first.progress.failedStage = "compile";
    first.progress.failureText = literal("cc1plus: out of memory\nsecond line");
    for (int i = 0; i < 70; ++i)
      first.progress.feed("INFO line " + std::to_string(i), 1.0);
    // A record is restored only while a build is pending. Starting next on the main screen shows
    // whether restoring moved it to the stopped screen.
    next.settings.buildPending = true;
    next.nav.go(Screen::main);
  }
  // Several tests switch language; English is put back for the tests that follow.
  void TearDown() override { setLanguage("en"); }
  testing::TempFolder dir;
  App first;
  App next;
};

TEST_F(FailureRecordTest, ALaunchStartedAgainShowsTheSameFailure) {
  keepBuildFailure(first.layout, first.progress, first.settingsWriter);
  ASSERT_TRUE(restoreBuildFailure(next));
  EXPECT_EQ(next.nav.screen(), Screen::stopped);
  EXPECT_EQ(next.progress.failedStage, "compile");
  // The newline in the kept text comes back as a space.
  EXPECT_EQ(say(next.progress.failureText), "cc1plus: out of memory second line");
  EXPECT_EQ(next.progress.outputLines, first.progress.outputLines);
  // The restored stage list must mark compile as failed, not just carry the stage name.
  bool failedMarked = false;
  for (const Stage& stage : next.progress.stages)
    failedMarked = failedMarked || (stage.key == "compile" && stage.state == kStageFailed);
  EXPECT_TRUE(failedMarked);
}

// The launcher's own reason is kept as its text's id and arguments: a launcher started again in
// another language says it in that language; the line a reader sees stays as it was shown.
TEST_F(FailureRecordTest, TheLaunchersOwnReasonIsSaidInTheLanguageThatShowsItAgain) {
  setLanguage("en");
  // A text made from an id and an argument rather than a literal. The record holds the English
  // message line for a reader, plus the id and argument, so the restored text follows whatever
  // language is current when it is drawn.
  first.progress.failureText = message(kBuildStoppedUnexpectedly, {literal("137")});
  keepBuildFailure(first.layout, first.progress, first.settingsWriter);
  const std::string record = testing::readFile(failureRecordPath(first.layout));
  EXPECT_NE(record.find("message = The build stopped unexpectedly (exit code 137).\n"),
            std::string::npos)
      << record;
  setLanguage("pt_BR");
  ASSERT_TRUE(restoreBuildFailure(next));
  EXPECT_EQ(say(next.progress.failureText), "A preparação parou inesperadamente (código 137).");
  setLanguage("en");
  EXPECT_EQ(say(next.progress.failureText), "The build stopped unexpectedly (exit code 137).");
}

// What a record names that this launcher does not know is shown as the words of its message line.
TEST_F(FailureRecordTest, RecordsOfOtherVersionsShowTheirMessageLine) {
  setLanguage("fr");
  struct Case {
    const char* what;
    const char* record;
    const char* shown;
  };
  // Each row writes a record in place of a kept failure. The shown text falls back to the message
  // line when the id is absent or unknown, or when its %s count disagrees with the number of
  // message_arg lines. Only the last row rebuilds the French text from the id and argument.
  const Case cases[] = {
      {"no id (an earlier version)", "stage = compile\nmessage = it broke\n", "it broke"},
      {"an id this launcher lacks",
       "stage = compile\nmessage = it broke\nmessage_id = Something %s new\nmessage_arg = 1\n",
       "it broke"},
      {"too few arguments",
       "stage = compile\nmessage = it broke\nmessage_id = The build stopped unexpectedly (exit "
       "code %s).\n",
       "it broke"},
      {"too many arguments",
       "stage = compile\nmessage = it broke\nmessage_id = The build could not start: "
       "%s\nmessage_arg = a\nmessage_arg = b\n",
       "it broke"},
      {"a known id",
       "stage = compile\nmessage = x\nmessage_id = The build could not start: "
       "%s\nmessage_arg = no python\n",
       "La préparation n'a pas pu démarrer : no python"},
  };
  for (const Case& c : cases) {
    testing::writeFile(failureRecordPath(next.layout), c.record);
    // Each successful restore moves next to the stopped screen; going back to main gives every row
    // the same start.
    next.nav.go(Screen::main);
    ASSERT_TRUE(restoreBuildFailure(next)) << c.what;
    EXPECT_EQ(say(next.progress.failureText), c.shown) << c.what;
  }
  setLanguage("en");
}

TEST_F(FailureRecordTest, GoneOnceTheNextBuildStartsAndIgnoredWithoutAPendingBuild) {
  keepBuildFailure(first.layout, first.progress, first.settingsWriter);
  // With no build pending the record goes unused and the screen stays on main. Once
  // forgetBuildFailure drops the record, a pending build finds nothing either.
  next.settings.buildPending = false;
  EXPECT_FALSE(restoreBuildFailure(next));
  EXPECT_EQ(next.nav.screen(), Screen::main);
  forgetBuildFailure(first.layout);
  next.settings.buildPending = true;
  EXPECT_FALSE(restoreBuildFailure(next));
  EXPECT_EQ(next.nav.screen(), Screen::main);
}

TEST_F(FailureRecordTest, ARecordThatCannotBeReadChangesNothing) {
  const std::string path = failureRecordPath(next.layout);
  // Three unreadable records follow in turn: a folder where the file should be, an empty message
  // followed by NUL bytes, and 200 KiB of one character. Each is refused, and none leaves a screen
  // change or failure text behind.
  std::filesystem::create_directories(path);  // a folder in its place
  EXPECT_FALSE(restoreBuildFailure(next));
  std::filesystem::remove_all(path);
  testing::writeFile(path, std::string("stage = compile\nmessage = \n") + std::string(3, '\0'));
  EXPECT_FALSE(restoreBuildFailure(next)) << "no reason, no failure to show";
  testing::writeFile(path, std::string(200 * 1024, 'x'));
  EXPECT_FALSE(restoreBuildFailure(next)) << "too large";
  EXPECT_EQ(next.nav.screen(), Screen::main);
  EXPECT_EQ(say(next.progress.failureText), "");
}

}  // namespace
}  // namespace scf
