/*
 * Checks the preparing screen's time line, the stage grid's text and icon for each stage state,
 * and the whole screen drawn mid-build, after a failure, for a resumed build and while stopping.
 * The PreparingScreen fixture opens the preparing screen with a build task marked running and
 * resets the progress tracker at time 1000. feed then pushes progress lines stamped with a chosen
 * time, and drawAt draws the screen as if the clock read a chosen time. The language is global, so
 * each test that switches it sets English back before it ends.
 */
#include "ui/screens/preparing_screen.h"

#include "screen_fixture.h"
#include "support/running_tasks.h"
#include "ui/screens/preparing_time.h"
#include "ui/widgets/stage_grid.h"

namespace scf {
namespace {

using ::testing::HasSubstr;

// The cases fit a padding of 1.3 before rounding up. 60 s pads to 78 s and says 2 min, 600 s pads
// to 780 s, exactly 13 min, and 3000 s pads to 3900 s, exactly 65 min. Padded, 59.9 s would pass a
// minute, yet it still says less than a minute, so the cut-off is checked on the seconds before
// padding.
TEST(PreparingTime, EstimateIsPaddedAndRoundedUpToWholeMinutesAndBelowAMinuteSaysSo) {
  struct Case {
    double secondsLeft;
    const char* english;
    const char* french;
  };
  const Case cases[] = {
      {0.0, "less than a minute left", "moins d'une minute restante"},
      {30.0, "less than a minute left", "moins d'une minute restante"},
      {59.9, "less than a minute left", "moins d'une minute restante"},
      {60.0, "about 2 min left", "environ 2 min restantes"},  // 78 s once padded
      {600.0, "about 13 min left", "environ 13 min restantes"},
      {3000.0, "about 65 min left", "environ 65 min restantes"},
  };
  for (const Case& c : cases) {
    setLanguage("en");
    EXPECT_EQ(estimateText(c.secondsLeft), c.english) << c.secondsLeft;
    setLanguage("fr");
    EXPECT_EQ(estimateText(c.secondsLeft), c.french) << c.secondsLeft;
  }
  // English is set back so the tests after this one start from it.
  setLanguage("en");
}

// A negative estimate means none is known and leaves only the elapsed part, while zero is a known
// estimate and shows "less than a minute". Elapsed time is m:ss under an hour and gains hours
// above it: 3725 s is 1:02:05.
TEST(PreparingTime, TimeLineAddsTheEstimateOnlyWhenKnown) {
  setLanguage("en");
  EXPECT_EQ(preparingTimeLine(75.0, -1.0), "Elapsed 1:15");
  EXPECT_EQ(preparingTimeLine(75.0, 0.0), "Elapsed 1:15  ·  less than a minute left");
  EXPECT_EQ(preparingTimeLine(3725.0, 600.0), "Elapsed 1:02:05  ·  about 13 min left");
  setLanguage("fr");
  EXPECT_EQ(preparingTimeLine(75.0, 600.0), "Écoulé 1:15  ·  environ 13 min restantes");
  setLanguage("en");
}

// Only a running stage with a percent above zero, a done stage that took a second or more, and a
// skipped stage get right-hand text: 0.6 s shows no time while 75 s reads 1:15. Each of the five
// states maps to an icon kind of its own.
TEST(StageGrid, RightTextByState) {
  struct Case {
    int state;
    int percent;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {kStageRunning, 50, 0.0, "50 %"},
      {kStageRunning, 0, 0.0, ""},
      {kStageDone, 100, 0.6, ""},
      {kStageDone, 100, 75.0, "1:15"},
      {kStageSkipped, 0, 0.0, "done before"},
      {kStagePending, 0, 0.0, ""},
      {kStageFailed, 30, 12.0, ""},
  };
  setLanguage("en");
  for (const Case& c : cases) {
    Stage stage;
    stage.state = c.state;
    stage.percent = c.percent;
    stage.seconds = c.seconds;
    EXPECT_EQ(stageRightText(stage), c.text) << c.state << " " << c.percent << " " << c.seconds;
  }
  EXPECT_EQ(stageIconKind(kStagePending), StepIconKind::pending);
  EXPECT_EQ(stageIconKind(kStageRunning), StepIconKind::active);
  EXPECT_EQ(stageIconKind(kStageDone), StepIconKind::done);
  EXPECT_EQ(stageIconKind(kStageSkipped), StepIconKind::doneBefore);
  EXPECT_EQ(stageIconKind(kStageFailed), StepIconKind::failed);
}

class PreparingScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    app.nav.go(Screen::preparing);
    // A build task is marked running, the state in which the screen is drawn during a build.
    scf::testing::markRunning(app, scf::TaskKind::build, true);
    start = 1000.0;
    // Elapsed times count from this start, so drawing at start + 100 reads 1:40.
    app.progress.reset(start);
  }
  // Every line in one call carries the same time stamp, as if they arrived together.
  void feed(std::initializer_list<const char*> lines, double at) {
    for (const char* line : lines)
      app.progress.feed(line, at);
  }
  std::vector<DrawnRun> drawAt(double now) {
    return draw([&] { drawPreparingScreenAt(app, kContentWidth, now); });
  }
  double start = 0;
};

// The stages change at start + 10 and the screen is drawn at start + 100, so elapsed reads 1:40
// and configure has taken 90 s to reach its 50 %.
TEST_F(PreparingScreen, MidBuildShowsFractionTimesAndStages) {
  feed({"PROGRESS verify", "DONE verify in 0.6", "SKIP extract", "PROGRESS configure"},
       start + 10.0);
  feed({"PERCENT configure 50"}, start + 10.0);
  // The screen is drawn at two scales so every offset below is checked in scaled points, with the
  // content width growing with the scale.
  for (float scale : {1.0f, 2.0f}) {
    useScale(scale);
    const float width = kContentWidth * scale;
    const auto runs = draw([&] { drawPreparingScreenAt(app, width, start + 100.0); });
    const std::string text = joined(runs);
    SCOPED_TRACE(text);
    EXPECT_THAT(text, HasSubstr("Preparing the game"));
    EXPECT_TRUE(exactRun(runs, "This happens once. You can keep using your PC meanwhile."));
    EXPECT_TRUE(exactRun(runs, "19 %")) << "31 of 158 weight units";
    // Measured: 0.6 s for verify's 1 unit and 90 s for half of configure's 60: 2.92 s a unit;
    // 127 units left make 371 s, 8.04 min once padded.
    EXPECT_TRUE(exactRun(runs, "Elapsed 1:40 · about 9 min left"));

    struct Row {
      const char* name;
      std::uint32_t colour;
      int column;
      int row;
    };
    // Done and skipped stages are muted, the running one is in the text colour and pending ones
    // are in the label colour. The first column holds five rows and the second holds the other
    // three.
    const Row rows[] = {
        {"Checking the disc", colMuted, 0, 0},
        {"Reading the disc's files", colMuted, 0, 1},
        {"Configuring the build", colText, 0, 2},
        {"Preparing the recompiler", colLabel, 0, 3},
        {"Recompiling the game's code", colLabel, 0, 4},
        {"Converting textures and models", colLabel, 1, 0},
        {"Compiling (the long part)", colLabel, 1, 1},
        {"Assembling the game folder", colLabel, 1, 2},
    };
    const DrawnRun* first = exactRun(runs, rows[0].name);
    ASSERT_TRUE(first);
    // The two columns split the width less a 20-point gap. At scale 1, (972 - 20) / 2 is 476
    // points, so the second column starts 496 points right of the first.
    const float columnWidth = (width - 20.0f * scale) / 2.0f;
    // Glyph boxes start a pixel or two right of the pen and below the line's top.
    const float slack = 3.0f * scale;
    for (const Row& r : rows) {
      const DrawnRun* run = exactRun(runs, r.name);
      ASSERT_TRUE(run) << r.name;
      EXPECT_EQ(run->colour, opaque(r.colour)) << r.name;
      EXPECT_NEAR(run->min.x - first->min.x,
                  static_cast<float>(r.column) * (columnWidth + 20.0f * scale), slack)
          << r.name;
      // Rows are 34 points apart, so at scale 1 the fifth row sits 136 points below the first.
      EXPECT_NEAR(run->min.y - first->min.y, static_cast<float>(r.row) * 34.0f * scale, slack)
          << r.name;
    }

    // Right texts end at their column's right edge; labels start 30 points into the column.
    const float columnLeft = first->min.x - 30.0f * scale;
    const DrawnRun* percent = exactRun(runs, "50 %");
    ASSERT_TRUE(percent);
    EXPECT_EQ(percent->colour, opaque(colAccent));
    EXPECT_NEAR(percent->max.x, columnLeft + columnWidth, slack);
    const DrawnRun* before = exactRun(runs, "done before");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->colour, opaque(colLabel));
    EXPECT_NEAR(before->max.x, columnLeft + columnWidth, slack);
    // Verify's 0.6 s leaves its row without a time.
    EXPECT_FALSE(findRun(runs, "0:01")) << "verify took under a second: no time";

    const DrawnRun* stop = exactRun(runs, "Stop");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->colour, opaque(colBad));
    // The button sits five rows and 10 points below the grid's top; its text line starts 13
    // points into it, the first label's line 6 points into its row (34 / 2 - 18 / 2 - 2).
    EXPECT_NEAR(stop->min.y - first->min.y, (180.0f + 13.0f - 6.0f) * scale, slack);
    const DrawnRun* safe = exactRun(runs, "Stopping is safe: it continues from there next time.");
    ASSERT_TRUE(safe);
    EXPECT_EQ(safe->colour, opaque(colLabel));
    // The note is drawn to the right of the Stop button.
    EXPECT_GT(safe->min.x, stop->max.x);
  }
}

// No estimate before the machine's speed is known: one from the stages' expected lengths alone
// would jump ("about 4 min left", then "less than a minute") once measured.
TEST_F(PreparingScreen, NoEstimateUntilEnoughIsMeasured) {
  // With only verify running, nothing has finished, so no speed is measured and no "left" text
  // appears at 3 s or at 6 s.
  feed({"PROGRESS verify"}, start);
  auto runs = drawAt(start + 3.0);
  EXPECT_TRUE(exactRun(runs, "Elapsed 0:03")) << joined(runs);
  EXPECT_FALSE(findRun(runs, "left"));
  runs = drawAt(start + 6.0);
  EXPECT_TRUE(exactRun(runs, "Elapsed 0:06")) << joined(runs);
  EXPECT_FALSE(findRun(runs, "left")) << "nothing measured yet";
  // Once verify and extract have finished and configure is half done, there is measured work, and
  // the next draw shows an estimate after the elapsed time.
  feed({"DONE verify in 1", "PROGRESS extract", "DONE extract in 2", "PROGRESS configure",
        "PERCENT configure 50"},
       start + 6.0);
  runs = drawAt(start + 20.0);
  EXPECT_TRUE(findRun(runs, "Elapsed 0:20 · ")) << joined(runs);
  EXPECT_TRUE(findRun(runs, "left")) << joined(runs);
}

// A resumed build's elapsed time counts its earlier runs, as its stage times do.
TEST_F(PreparingScreen, ElapsedCountsTheEarlierRunsOfAResumedBuild) {
  // The 100 s from earlier runs plus the 3 s of this run read 1:43.
  app.settings.pendingBuildSeconds = 100;
  feed({"PROGRESS verify"}, start);
  const auto runs = drawAt(start + 3.0);
  EXPECT_TRUE(exactRun(runs, "Elapsed 1:43")) << joined(runs);
}

TEST_F(PreparingScreen, FailedStageAndShortEstimate) {
  // Every stage before compile is done, adding up to 119 s (65 + 2 + 30 + 5 + 1 + 16), and compile
  // then reports an error.
  feed({"PROGRESS verify", "DONE verify in 65", "PROGRESS extract", "DONE extract in 2",
        "PROGRESS configure", "DONE configure in 30", "PROGRESS tools", "DONE tools in 5",
        "PROGRESS recompile", "DONE recompile in 1", "PROGRESS packs", "DONE packs in 16",
        "PROGRESS compile", "ERROR compile cc1plus: out of memory"},
       start + 10.0);
  // The screen is drawn 200 s after the start, so elapsed reads 3:20, and the padded 83 s rounds
  // up to 2 min.
  const auto runs = drawAt(start + 200.0);
  SCOPED_TRACE(joined(runs));
  // The failed stage's label is drawn in the bad colour, and verify's 65 s reads 1:05.
  const DrawnRun* failed = exactRun(runs, "Compiling (the long part)");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->colour, opaque(colBad));
  EXPECT_TRUE(exactRun(runs, "1:05")) << "a done stage's time";
  // 56 units left at 119 s for 104 units: 1.14 s a unit, 64 s, 83 s once padded.
  EXPECT_TRUE(exactRun(runs, "Elapsed 3:20 · about 2 min left"));
}

TEST_F(PreparingScreen, StopTurnsIntoStoppingAndIsDisabled) {
  // With a stop requested, the button's label changes and the button is drawn disabled, in both
  // languages.
  app.build.stopRequested = true;
  for (bool french : {false, true}) {
    setLanguage(french ? "fr" : "en");
    const auto runs = drawAt(start + 1.0);
    SCOPED_TRACE(joined(runs));
    EXPECT_FALSE(exactRun(runs, french ? "Arrêter" : "Stop"));
    const DrawnRun* stopping = exactRun(runs, french ? "Arrêt…" : "Stopping…");
    ASSERT_TRUE(stopping);
    // 102 of 255 puts the bad colour at 40 % alpha.
    EXPECT_EQ(stopping->colour, withAlphaByte(colBad, 102)) << "a disabled button's ink";
  }
}

}  // namespace
}  // namespace scf
