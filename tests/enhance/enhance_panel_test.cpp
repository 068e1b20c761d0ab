/*
 * Draws the enhanced-textures panel through EnhanceFixture's headless GUI and checks the text runs
 * it paints: the status line, whether Make starts a run, the texture count line, the stage label
 * during a run, and the French wording. Each test changes the release files, the pack or the
 * running marks, draws, and looks up exact texts among the drawn runs. Clicks land in the middle
 * of a drawn run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "enhance_fixture.h"
#include "platform/clock.h"
#include "release/message.h"
#include "support/running_tasks.h"

namespace scf {
namespace {

using EnhancePanel = EnhanceFixture;

// Exact status texts; drawn runs are matched in full, never as parts.
constexpr const char* kNoUpscaler = "This release's build kit has no Real-ESRGAN.";
constexpr const char* kPrepareFirst = "Prepare the game first.";

// When Make is offered and what the status line says; a disabled Make starts nothing.
TEST_F(EnhancePanel, MakeNeedsTheUpscalerTheGameAndNoBuild) {
  struct Case {
    const char* name;
    bool upscaler;
    bool game;
    bool building;
    bool gameRunning;
    const char* status;  // empty: no status line
    bool enabled;
  };
  // A missing upscaler is reported before a missing game: with neither present, only the upscaler
  // line shows.
  const Case cases[] = {
      {"everything there", true, true, false, false, "", true},
      {"no upscaler", false, true, false, false, kNoUpscaler, false},
      {"no upscaler, no game", false, false, false, false, kNoUpscaler, false},
      {"no game", true, false, false, false, kPrepareFirst, false},
      {"a build runs", true, true, true, false, "", false},
      {"the game runs", true, true, false, true, "", false},
  };
  const std::string upscaler = app.layout.kitDir + "/realesrgan/realesrgan-ncnn-vulkan";
  // The kit's upscaler is copied aside once, so each case can remove and restore it.
  const std::string kept = dir / "kept-upscaler";
  std::filesystem::copy_file(upscaler, kept);
  // A script that sleeps 30 seconds keeps a started run alive long enough to be seen running.
  scriptBody("import time\ntime.sleep(30)\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(upscaler);
    if (c.upscaler) std::filesystem::copy_file(kept, upscaler);
    std::filesystem::remove(app.layout.gameExe);
    if (c.game) testing::writeFile(app.layout.gameExe, "game");
    scf::testing::markRunning(app, scf::TaskKind::build, c.building);
    scf::testing::markRunning(app, scf::TaskKind::game, c.gameRunning);
    const std::vector<DrawnRun> runs = drawPanel();
    for (const char* status : {kNoUpscaler, kPrepareFirst}) {
      // Comparing pointers works here because c.status is either one of the two constants or an
      // empty literal that matches neither.
      EXPECT_EQ(exactRun(runs, status) != nullptr, c.status == status) << joined(runs);
    }
    const DrawnRun* status = exactRun(runs, c.status);
    // A status line is drawn in the label colour, fully opaque.
    if (status != nullptr) EXPECT_EQ(status->colour, opaque(colLabel));
    click("Make enhanced textures");
    EXPECT_EQ(app.enhance.running(), c.enabled);
    // A started run is stopped and runResult reset, so the next case starts from the same state.
    if (app.enhance.running()) app.enhance.stop(nowSeconds());
    app.enhance.runResult = {};
  }
}

TEST_F(EnhancePanel, TheCountLineOnlyWithoutAMessage) {
  // Three png files in the user's texture_pack make the count three.
  for (int i = 0; i < 3; ++i)
    testing::writeFile(packFile("T" + std::to_string(i) + ".png"), "png");
  std::vector<DrawnRun> runs = drawPanel();
  EXPECT_EQ(app.enhance.textureCount, 3);
  EXPECT_TRUE(exactRun(runs, "3 enhanced textures, in your user folder.")) << joined(runs);
  EXPECT_TRUE(exactRun(runs, "Make again"));
  EXPECT_TRUE(exactRun(runs, "Remove"));
  // A run error takes the place of the count line.
  app.enhance.runError = literal("the disc data is damaged");
  runs = drawPanel();
  EXPECT_FALSE(exactRun(runs, "3 enhanced textures, in your user folder.")) << joined(runs);
  EXPECT_TRUE(exactRun(runs, "the disc data is damaged"));
  // Counted once: a pack changed behind the panel's back shows after the next run.
  testing::writeFile(packFile("T9.png"), "png");
  drawPanel();
  EXPECT_EQ(app.enhance.textureCount, 3);
}

TEST_F(EnhancePanel, RunningShowsTheStageTheBarAndStop) {
  scriptBody("import time\ntime.sleep(30)\n");
  startEnhance(app, false);
  ASSERT_TRUE(app.enhance.running());
  struct Case {
    const char* line;
    const char* label;
  };
  const Case cases[] = {
      {"", "Preparing…"},
      {"step dump", "Reading the textures of every arena and car…"},
      {"progress 40 400", "Reading the textures of every arena and car…"},
      {"step upscale", "Upscaling with Real-ESRGAN…"},
      {"step finish", "Writing the textures…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The first case feeds no line, so the stage is still empty and reads as preparing.
    if (c.line[0] != '\0') app.enhance.takeLine(c.line);
    const std::vector<DrawnRun> runs = drawPanel();
    const DrawnRun* label = exactRun(runs, c.label);
    ASSERT_TRUE(label) << joined(runs);
    // The stage label uses the text colour, unlike the status line.
    EXPECT_EQ(label->colour, opaque(colText));
    EXPECT_TRUE(exactRun(runs, "Stop"));
    EXPECT_FALSE(exactRun(runs, "Make enhanced textures"));
    EXPECT_FALSE(exactRun(runs, "Prepare the game first."));
  }
  // After the last case the stage is finish, so its label and the Stop button are expected in
  // French.
  setLanguage("fr");
  const std::vector<DrawnRun> runs = drawPanel();
  EXPECT_TRUE(exactRun(runs, "Écriture des textures…")) << joined(runs);
  EXPECT_TRUE(exactRun(runs, "Arrêter"));
  app.enhance.stop(nowSeconds());
}

TEST_F(EnhancePanel, FrenchTexts) {
  setLanguage("fr");
  testing::writeFile(packFile("A.png"), "png");
  std::vector<DrawnRun> runs = drawPanel();
  const std::string text = joined(runs);
  for (const char* expected :
       {"Textures améliorées (IA)", "Refaire", "Supprimer", "Dans le jeu : oui",
        "1 texture améliorée, dans votre dossier utilisateur."}) {
    EXPECT_TRUE(exactRun(runs, expected)) << expected << "\n" << text;
  }
  std::filesystem::remove(packFile("A.png"));
  // With the count reset to -1, the next draw reflects the emptied pack and offers the French Make
  // label.
  app.enhance.textureCount = -1;
  runs = drawPanel();
  EXPECT_TRUE(exactRun(runs, "Créer les textures améliorées")) << joined(runs);
}

}  // namespace
}  // namespace scf
