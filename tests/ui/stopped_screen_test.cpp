/*
 * Tests the screen shown when preparing stops. The fixture puts the app on the stopped screen with
 * a failed compile stage, an out-of-memory message, two output lines and the first three stages
 * done; each test then draws the screen and checks the text runs drawn, their colours and their
 * places. The cases cover the heading, stage line, advice and four buttons in both languages, the
 * wording with no stage, how long the copy button reads Copied, that it keeps its width, and which
 * log Open log opens. resetStoppedScreen runs in both SetUp and TearDown, so the Copied state
 * starts over in each test.
 */
#include "ui/screens/stopped_screen.h"

#include "prepare/build_failure.h"
#include "screen_fixture.h"

namespace scf {
namespace {

using ::testing::HasSubstr;

class StoppedScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    app.nav.go(Screen::stopped);
    resetStoppedScreen();
    // Clears the progress first, so the failure fields set below are the only failure the screen
    // sees.
    app.progress.reset(0.0);
    app.progress.failedStage = "compile";
    app.progress.failureText = literal("cc1plus: out of memory");
    app.progress.outputLines = {"PROGRESS compile", "ERROR compile cc1plus: out of memory"};
    // Stages 0 to 2 done gives the "39%" line: 63 of 160 is 39.4 percent.
    for (std::size_t i = 0; i < 3; ++i)
      app.progress.stages[i].state = kStageDone;
  }
  void TearDown() override {
    resetStoppedScreen();
    ScreenTest::TearDown();
  }
  // Each call draws one fresh frame at the usual content width and returns every text run it drew.
  std::vector<DrawnRun> drawScreen() {
    return draw([&] { drawStoppedScreen(app, kContentWidth); });
  }
};

TEST_F(StoppedScreen, NamesTheStageAdvisesAndOffersFourWaysOn) {
  struct Case {
    bool french;
    const char* heading;
    const char* at;
    const char* advice;
    const char* buttons[4];
    const char* done;
  };
  const Case cases[] = {
      {false,
       "Preparing failed",
       "At: Compiling (the long part)",
       "Try again. If it stops at the same place, copy the details and send them to us on "
       "our Portlog page (the link at the bottom).",
       {"Try again", "Open log", "Copy details", "Change disc image"},
       "39% of the game prepared"},
      {true,
       "La préparation a échoué",
       "Étape : Compilation (la partie longue)",
       "Réessayez. Si cela s'arrête au même endroit, copiez les détails et envoyez-les nous "
       "sur notre page Portlog (le lien en bas).",
       {"Réessayer", "Ouvrir le journal", "Copier les détails", "Changer d'image disque"},
       "39 % du jeu préparé"},
  };
  for (const Case& c : cases) {
    // The language is set before the draw, so every string in the case is looked up in that
    // language.
    setLanguage(c.french ? "fr" : "en");
    const auto runs = drawScreen();
    SCOPED_TRACE(joined(runs));
    // The heading is looked up with its colour as well, so it must be drawn opaque in colBad, not
    // only present.
    EXPECT_TRUE(exactRun(runs, c.heading, opaque(colBad)));
    const DrawnRun* at = exactRun(runs, c.at);
    ASSERT_TRUE(at);
    // How far preparing got, from the stages done (verify, extract, configure: 63 of 160).
    EXPECT_TRUE(exactRun(runs, c.done, opaque(colMuted)));
    EXPECT_EQ(at->colour, opaque(colMuted));
    const DrawnRun* advice = exactRun(runs, c.advice);
    ASSERT_TRUE(advice);
    EXPECT_EQ(advice->colour, opaque(colBad));
    // The raw failure text is shown exactly as given, in both languages.
    EXPECT_TRUE(exactRun(runs, "cc1plus: out of memory"));
    float left = 0.0f;
    float top = 0.0f;
    // The four buttons must form one row in the listed order: each starts right of the previous
    // one's end and lies within 4 pixels of its top, and all sit below the advice.
    for (const char* name : c.buttons) {
      const DrawnRun* button = exactRun(runs, name);
      ASSERT_TRUE(button) << name;
      EXPECT_GT(button->min.x, left) << name << ": one row, in this order";
      // A top of zero marks the first button, which has nothing yet to line up with.
      if (top != 0.0f) EXPECT_NEAR(button->min.y, top, 4.0f) << name;
      left = button->max.x;
      top = button->min.y;
      EXPECT_GT(button->min.y, advice->max.y);
    }
  }
}

// With no failed stage the stage line drops its stage name, and the free-space failure brings its
// own drive-full advice line.
TEST_F(StoppedScreen, WithoutAStageTheLineReadsAtAlone) {
  app.progress.failedStage.clear();
  app.progress.failureText = literal("There is not enough free space on the drive.");
  const auto runs = drawScreen();
  EXPECT_TRUE(exactRun(runs, "At:")) << joined(runs);
  EXPECT_TRUE(exactRun(runs, "The drive is full. Free some space and try again."));
}

// Timing from the last press: the first press is at 10.0 and the second at 11.5, so 13.4 is 1.9 s
// after the last press and still reads Copied, while 13.6 is 2.1 s after and reads Copy details.
// Timed from the first press, it would already have gone back at 12.0.
TEST_F(StoppedScreen, CopiedStaysTwoSecondsAfterTheLastPress) {
  const auto body = [&] { drawStoppedScreen(app, kContentWidth); };
  app.animTime = 10.0;
  const auto before = drawScreen();
  const DrawnRun* copy = exactRun(before, "Copy details");
  ASSERT_TRUE(copy);
  // The button's place is kept so the same spot can be clicked again at 11.5.
  const DrawnRun press = *copy;
  clickRun(press, body);
  EXPECT_THAT(std::string(ImGui::GetClipboardText()), HasSubstr("Message: cc1plus: out of memory"));
  // The clipboard holds exactly what buildDetails makes from the app's layout, progress, identity
  // and disc.
  EXPECT_EQ(std::string(ImGui::GetClipboardText()),
            buildDetails(app.layout, app.progress, app.identity, app.settings.disc));

  struct Step {
    double time;
    bool press;
    const char* label;
  };
  const Step steps[] = {
      {10.0, false, "Copied"},
      {11.5, true, "Copied"},  // pressed again while it reads Copied
      {13.4, false, "Copied"},
      {13.6, false, "Copy details"},
  };
  for (const Step& step : steps) {
    app.animTime = step.time;
    if (step.press) clickRun(press, body);
    const auto runs = drawScreen();
    EXPECT_TRUE(exactRun(runs, step.label)) << step.time << "\n" << joined(runs);
  }
}

// Copied is shorter than Copy details, so the check is that Change disc image starts at the very
// same x after the press.
TEST_F(StoppedScreen, CopyKeepsItsWidthSoTheNextButtonStaysPut) {
  for (bool french : {false, true}) {
    setLanguage(french ? "fr" : "en");
    const char* change = french ? "Changer d'image disque" : "Change disc image";
    // Reset in each round, so the French pass starts from Copy details rather than from the
    // English pass's Copied.
    resetStoppedScreen();
    auto runs = drawScreen();
    const DrawnRun* before = exactRun(runs, change);
    ASSERT_TRUE(before) << joined(runs);
    const float x = before->min.x;
    const DrawnRun* copy = exactRun(runs, french ? "Copier les détails" : "Copy details");
    ASSERT_TRUE(copy) << joined(runs);
    clickRun(*copy, [&] { drawStoppedScreen(app, kContentWidth); });
    runs = drawScreen();
    ASSERT_TRUE(exactRun(runs, french ? "Copié" : "Copied")) << joined(runs);
    const DrawnRun* after = exactRun(runs, change);
    ASSERT_TRUE(after);
    EXPECT_FLOAT_EQ(after->min.x, x) << "the button after Copy details moved";
  }
  // English is restored for the tests that follow.
  setLanguage("en");
}

// With no log file present, Open log opens the logs folder. Once there is a log named after the
// failed stage, it opens that file. With no stage, the file it looks for is verify.log.
TEST_F(StoppedScreen, OpenLogOpensTheStagesLogWhenThereIsOne) {
  app.layout.buildLogsDir = dir / "build/logs";
  EXPECT_EQ(stoppedLogTarget(app), app.layout.buildLogsDir) << "no log yet: the folder";
  testing::writeFile(dir / "build/logs/compile.log", "cc1plus: out of memory\n");
  EXPECT_EQ(stoppedLogTarget(app), testing::nativePath(dir / "build/logs/compile.log"));
  app.progress.failedStage.clear();
  EXPECT_EQ(stoppedLogTarget(app), app.layout.buildLogsDir) << "verify.log is not there";
  testing::writeFile(dir / "build/logs/verify.log", "");
  EXPECT_EQ(stoppedLogTarget(app), testing::nativePath(dir / "build/logs/verify.log"));
}

}  // namespace
}  // namespace scf
