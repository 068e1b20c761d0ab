/*
 * Tests how EnhanceRun reads the lines its texture script prints, and how enhanceStageText names a
 * stage. For each line a fresh App gets a known stage, progress and error through TaskTestAccess;
 * the line is fed to takeLine, and every field is compared with what the case expects.
 * enhanceStageText is checked in English and French, switching the language between the two calls
 * and restoring English at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "enhance/enhance_run.h"
#include "enhance/enhance_stage.h"
#include "release/message.h"
#include "release/tr.h"
#include "support/task_access.h"

namespace scf {
namespace {

// The state the lines move, before and after.
struct Seen {
  std::string stage;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::string error;
  bool doneSeen = false;
};

// Reads the progress and renders runError with say in the current language, so the comparisons are
// on plain strings.
Seen seen(const EnhanceRun& run) {
  const TaskProgress& progress = run.progress();
  return {progress.stage, progress.done, progress.total, say(run.runError), run.doneSeen};
}

TEST(EnhanceLine, EachLineMovesOnlyWhatItNames) {
  // Every case starts from this state, so a line that changes nothing must leave exactly these
  // values.
  const Seen before{"dump", 3, 9, "old", false};
  struct Case {
    const char* line;
    Seen after;
  };
  // Worked readings: "step " keeps everything after its five characters, so a second space stays
  // in the stage; progress reads the first two numbers, skipping extra spaces and stopping at a
  // non-digit, so "7 8x" gives 7 of 8; "error " with nothing after it empties the error; a step
  // zeroes done and total.
  const Case cases[] = {
      {"step upscale", {"upscale", 0, 0, "old", false}},
      {"step ", {"", 0, 0, "old", false}},
      {"step  two words", {" two words", 0, 0, "old", false}},
      {"progress 40 400", {"dump", 40, 400, "old", false}},
      {"progress 5 6 7", {"dump", 5, 6, "old", false}},
      {"progress  12  13", {"dump", 12, 13, "old", false}},
      {"progress 7 8x", {"dump", 7, 8, "old", false}},
      // A pair that cannot be read falls through to the other checks, which it never matches.
      {"progress 40 x", before},
      {"progress x 40", before},
      {"progress 40", before},
      {"progress ", before},
      {"error disc unreadable", {"dump", 3, 9, "disc unreadable", false}},
      {"error ", {"dump", 3, 9, "", false}},
      {"error", before},
      {"done 7 textures", {"dump", 3, 9, "old", true}},
      {"done ", {"dump", 3, 9, "old", true}},
      {"done", before},
      // Shorter than five characters: ignored, whatever it starts with.
      {"step", before},
      {"ste", before},
      {"", before},
      {"Step dump", before},
      {" step dump", before},
      {"stepdump", before},
      {"doneX", before},
      {"info reading the disc", before},
  };
  // A new App for each case, so no line's effect carries into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    App app;
    EnhanceRun& run = app.enhance;
    TaskProgress& progress = TaskTestAccess::progress(run);
    progress.stage = before.stage;
    progress.done = before.done;
    progress.total = before.total;
    // literal wraps the text as a Message, and say gives it back as it was.
    run.runError = literal(before.error);
    app.enhance.takeLine(c.line);
    const Seen after = seen(run);
    EXPECT_EQ(after.stage, c.after.stage);
    EXPECT_EQ(after.done, c.after.done);
    EXPECT_EQ(after.total, c.after.total);
    EXPECT_EQ(after.error, c.after.error);
    EXPECT_EQ(after.doneSeen, c.after.doneSeen);
  }
}

// The bar is emptied by the new step even though progress had been read for the earlier one.
TEST(EnhanceLine, AStepAfterProgressEmptiesTheBar) {
  App app;
  for (const char* line : {"step dump", "progress 40 400", "step upscale"})
    app.enhance.takeLine(line);
  EXPECT_EQ(app.enhance.progress().stage, "upscale");
  EXPECT_EQ(app.enhance.progress().done, 0U);
  EXPECT_EQ(app.enhance.progress().total, 0U);
}

// Only exact lower-case stage names have their own text; anything else reads as preparing, and
// removing overrides any stage.
TEST(EnhanceStage, TheStageNamesAndTheRest) {
  struct Case {
    const char* stage;
    bool removing;
    const char* english;
    const char* french;
  };
  const Case cases[] = {
      {"dump", false, "Reading the textures of every arena and car…",
       "Lecture des textures de chaque arène et véhicule…"},
      {"upscale", false, "Upscaling with Real-ESRGAN…", "Agrandissement avec Real-ESRGAN…"},
      {"finish", false, "Writing the textures…", "Écriture des textures…"},
      {"", false, "Preparing…", "Préparation…"},
      {"Upscale", false, "Preparing…", "Préparation…"},
      {"cleanup", false, "Preparing…", "Préparation…"},
      {"upscale", true, "Removing…", "Suppression…"},
      {"", true, "Removing…", "Suppression…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    EnhanceRun run;
    TaskTestAccess::progress(run).stage = c.stage;
    run.removing = c.removing;
    setLanguage("en");
    EXPECT_STREQ(enhanceStageText(run), c.english);
    setLanguage("fr");
    EXPECT_STREQ(enhanceStageText(run), c.french);
  }
  setLanguage("en");
}

}  // namespace
}  // namespace scf
