/*
 * Checks the settings tab. Choosing a window size or mode saves video.ini at once, the launcher's
 * switches and language save launcher.ini, every text shows in both languages, and the two columns
 * and the launcher section are laid out in place. The fixture puts video.ini in the temporary
 * folder and draws the tab at the content width. clickText draws the tab and clicks a run, and
 * sizeListRuns reads whichever popup is open, so both the size list and the language list are read
 * through it. chooseSize opens the list, clicks an item and draws one more frame.
 */
#include "ui/screens/settings_tab.h"

#include <string>

#include "release/message.h"
#include "screen_fixture.h"
#include "ui/screens/video_section.h"

namespace scf {
namespace {

using ::testing::HasSubstr;

class SettingsTab : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    app.layout.videoIni = dir / "user/video.ini";
    std::filesystem::create_directories(app.layout.userDir);
    // body is a member so a test can swap in another drawing, as the size-list test does with the
    // video section alone.
    body = [&] { drawSettingsTab(app, kContentWidth); };
  }

  std::vector<DrawnRun> drawTab() {
    // Away from every control, so no pill is drawn hovered.
    gui->moveMouse(ImVec2(-100.0f, -100.0f));
    return draw(body);
  }

  // Clicks the run with exactly this text in the tab.
  void clickText(const std::string& text) {
    const auto runs = drawTab();
    const DrawnRun* run = exactRun(runs, text);
    ASSERT_TRUE(run) << text << "\n" << joined(runs);
    clickRun(*run, body);
  }

  // The runs of the open size list, which is a window of its own.
  std::vector<DrawnRun> sizeListRuns() {
    // One frame is drawn first, then the innermost open popup's draw list is read. With no popup
    // open, the result is empty.
    gui->frame(body);
    ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.OpenPopupStack.empty() || g.OpenPopupStack.back().Window == nullptr) return {};
    return drawnRuns(g.OpenPopupStack.back().Window->DrawList);
  }

  // Opens the size list from its preview and clicks the item with this text.
  void chooseSize(const std::string& preview, const std::string& item) {
    clickText(preview);
    const auto items = sizeListRuns();
    const DrawnRun* run = exactRun(items, item);
    ASSERT_TRUE(run) << item << "\n" << joined(items);
    clickRun(*run, body);
    // An extra frame after the click lets the choice take effect before the test reads the app and
    // the file.
    gui->frame(body);
  }

  std::string videoIni() const { return testing::readFile(app.layout.videoIni); }

  std::function<void()> body;
};

// The default is held in the app as 0 × 0 while video.ini gets 640x448. The preview then shows the
// default's name, and the Saved line appears in the good colour only once something has been
// saved.
TEST_F(SettingsTab, ChoosingTheDefaultWritesItsSizeWhileThePreviewKeepsItsName) {
  app.video.width = 1280;
  app.video.height = 720;
  auto runs = drawTab();
  EXPECT_FALSE(findRun(runs, "Saved.")) << "nothing saved yet\n" << joined(runs);

  chooseSize("1280 × 720", "Game default (640 × 448)");
  EXPECT_EQ(app.video.width, 0);
  EXPECT_EQ(app.video.height, 0);
  EXPECT_TRUE(app.video.loaded);
  EXPECT_THAT(videoIni(), HasSubstr("\nsize = 640x448\nmode = windowed\n"));
  runs = drawTab();
  EXPECT_TRUE(exactRun(runs, "Game default (640 × 448)")) << joined(runs);
  const DrawnRun* saved = exactRun(runs, "Saved. The game uses it the next time it starts.");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->colour, opaque(colGood));

  chooseSize("Game default (640 × 448)", "1600 × 900");
  EXPECT_EQ(app.video.width, 1600);
  EXPECT_EQ(app.video.height, 900);
  EXPECT_THAT(videoIni(), HasSubstr("\nsize = 1600x900\n"));
  EXPECT_TRUE(exactRun(drawTab(), "1600 × 900"));
}

// With a 1366 × 768 monitor, the list starts with the game default and ends at the monitor's size,
// so 1600 × 900, chosen in the test above, is not offered.
TEST_F(SettingsTab, SizeListFollowsTheMonitorAndMarksTheCurrentSize) {
  app.video.width = 1024;
  app.video.height = 768;
  const auto runs = draw([&] { drawVideoSection(app, 1366, 768); });
  const DrawnRun* preview = exactRun(runs, "1024 × 768");
  ASSERT_TRUE(preview) << joined(runs);
  // The click opens the list with only the video section drawn, and body is switched to it so
  // sizeListRuns draws the same thing.
  clickRun(*preview, [&] { drawVideoSection(app, 1366, 768); });
  body = [&] { drawVideoSection(app, 1366, 768); };
  const auto items = sizeListRuns();
  std::string listed;
  for (const DrawnRun& item : items)
    listed += item.text + "; ";
  EXPECT_EQ(listed,
            "Game default (640 × 448); 640 × 480; 800 × 600; 1024 × 768; 1280 × 720; "
            "1366 × 768; ");
}

TEST_F(SettingsTab, SavedLineOnlyAfterASaveInThisRun) {
  // The file is loaded as if an earlier run had saved it. Loading and drawing neither show the
  // Saved line nor touch the file.
  testing::writeFile(app.layout.videoIni, "[video]\nsize = 1280x720\nmode = fullscreen\n");
  ASSERT_TRUE(app.video.load(app.layout.videoIni));
  const std::string before = videoIni();
  auto runs = drawTab();
  EXPECT_FALSE(exactRun(runs, "Saved. The game uses it the next time it starts."))
      << "a file from an earlier run was not saved now";
  EXPECT_EQ(videoIni(), before) << "drawing alone writes nothing";
  // These two clicks leave the mode where it started, full screen, yet count as saves.
  clickText("Windowed");
  clickText("Full screen");
  runs = drawTab();
  SCOPED_TRACE(joined(runs));
  const DrawnRun* saved = exactRun(runs, "Saved. The game uses it the next time it starts.");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->colour, opaque(colGood));
  EXPECT_TRUE(exactRun(runs, "1280 × 720"));
  // The selected mode is drawn in the text colour and the other in the muted colour.
  EXPECT_EQ(exactRun(runs, "Full screen")->colour, opaque(colText)) << "the selected mode";
  EXPECT_EQ(exactRun(runs, "Windowed")->colour, opaque(colMuted));
}

// Borderless writes the kept size along with its mode and shows a muted note in place of the list.
// Switching back to full screen brings the same size back.
TEST_F(SettingsTab, BorderlessHidesTheSizeListAndKeepsTheSize) {
  app.video.width = 1280;
  app.video.height = 720;
  clickText("Borderless window");
  EXPECT_EQ(app.video.mode, "borderless");
  EXPECT_THAT(videoIni(), HasSubstr("\nsize = 1280x720\nmode = borderless\n"));
  auto runs = drawTab();
  SCOPED_TRACE(joined(runs));
  // No run holds "×" at all, so neither the list's preview nor any size is drawn.
  EXPECT_FALSE(findRun(runs, "×")) << "no size list";
  const DrawnRun* note = exactRun(runs, "The monitor's own size.");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->colour, opaque(colMuted));
  EXPECT_EQ(exactRun(runs, "Borderless window")->colour, opaque(colText));
  EXPECT_TRUE(exactRun(runs, "Saved. The game uses it the next time it starts."));

  clickText("Full screen");
  EXPECT_EQ(app.video.mode, "fullscreen");
  EXPECT_THAT(videoIni(), HasSubstr("\nsize = 1280x720\nmode = fullscreen\n"));
  runs = drawTab();
  EXPECT_TRUE(exactRun(runs, "1280 × 720"));
  EXPECT_FALSE(exactRun(runs, "The monitor's own size."));
}

TEST_F(SettingsTab, SavingKeepsTheGamesOwnKeys) {
  // Keys the launcher does not set stay after size and mode, in their order. With no size in the
  // file, the default 640x448 is written while width stays 0.
  testing::writeFile(app.layout.videoIni,
                     "[video]\nmode = windowed\nrender_scale = 2\ngs_scale = 3\nvsync = 1\n");
  ASSERT_TRUE(app.video.load(app.layout.videoIni));
  clickText("Full screen");
  EXPECT_EQ(videoIni(), std::string(kVideoIniHeader) +
                            "size = 640x448\nmode = fullscreen\nrender_scale = 2\ngs_scale = "
                            "3\nvsync = 1\n");
  EXPECT_EQ(app.video.width, 0);
}

// Each case clicks the pill the previous case left, so the cases must keep this order: on, off,
// then on again for each switch.
TEST_F(SettingsTab, LauncherSwitchesSaveAtOnce) {
  struct Case {
    const char* click;
    const char* after;  // the pill's text once clicked
    const char* fileLine;
  };
  const Case cases[] = {
      {"Background motion: on", "Background motion: off", "\nmotion = 0\n"},
      {"Background motion: off", "Background motion: on", "\nmotion = 1\n"},
      {"Check for updates at start: on", "Check for updates at start: off", "\nupdate_check = 0\n"},
      {"Check for updates at start: off", "Check for updates at start: on", "\nupdate_check = 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    clickText(c.click);
    EXPECT_THAT(testing::readFile(app.layout.launcherIni), HasSubstr(c.fileLine));
    const auto runs = drawTab();
    const DrawnRun* after = exactRun(runs, c.after);
    ASSERT_TRUE(after) << joined(runs);
    // A pill ending in "on" is drawn in the text colour, one ending in "off" in the muted colour.
    EXPECT_EQ(after->colour, opaque(std::string(c.after).ends_with("on") ? colText : colMuted))
        << "a switch that is on is drawn selected";
  }
}

// The chooser names the interface language; its list names every language in its own name,
// and choosing one switches every text at once and keeps the code in launcher.ini.
TEST_F(SettingsTab, LanguageChooserListsEveryLanguageInItsOwnNameAndSaves) {
  // Each step clicks the language the previous step chose and the run ends on English. The list is
  // read through sizeListRuns, which reads any open popup.
  struct Step {
    const char* shown;  // the chooser's label before the choice
    const char* chosen;
    const char* code;
    const char* window;  // "Window" in the chosen language
  };
  const Step steps[] = {
      {"English", "Deutsch", "de", "Fenster"},
      {"Deutsch", "Русский", "ru", "Окно"},
      {"Русский", "Français", "fr", "Fenêtre"},
      {"Français", "English", "en", "Window"},
  };
  setLanguage("en");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    clickText(step.shown);
    const auto items = sizeListRuns();
    for (const Language& each : languages())
      EXPECT_TRUE(exactRun(items, std::string(each.ownName))) << each.ownName << joined(items);
    const DrawnRun* run = exactRun(items, step.chosen);
    ASSERT_TRUE(run) << joined(items);
    clickRun(*run, body);
    // An extra frame lets the choice switch the language before the language and launcher.ini are
    // checked.
    gui->frame(body);
    EXPECT_EQ(language(), step.code);
    EXPECT_THAT(testing::readFile(app.layout.launcherIni),
                HasSubstr(std::string("\nlanguage = ") + step.code + "\n"));
    const auto runs = drawTab();
    EXPECT_TRUE(exactRun(runs, step.chosen)) << "the chooser names the language now";
    EXPECT_TRUE(exactRun(runs, step.window)) << joined(runs);
  }
}

// videoSaved is set so the Saved line is drawn without a save. The second part turns both switches
// off and sets the mode to borderless, to check in French the texts shown only then.
TEST_F(SettingsTab, EveryTextInBothLanguages) {
  struct Case {
    const char* english;
    const char* french;
  };
  const Case cases[] = {
      {"Window", "Fenêtre"},
      {"Windowed", "Fenêtré"},
      {"Full screen", "Plein écran"},
      {"Borderless window", "Fenêtre sans bordure"},
      {"Resolution", "Résolution"},
      {"Game default (640 × 448)", "Par défaut (640 × 448)"},
      {"Saved. The game uses it the next time it starts.",
       "Enregistré. Le jeu l'utilisera au prochain démarrage."},
      {"Launcher", "Lanceur"},
      {"English", "Français"},
      {"Background motion: on", "Animation du fond : oui"},
      {"Check for updates at start: on", "Vérifier les mises à jour au démarrage : oui"},
      {"It only asks GitHub for the latest version number; nothing is downloaded or sent.",
       "Il demande seulement à GitHub le numéro de la dernière version ; rien n'est "
       "téléchargé ni envoyé."},
  };
  app.videoSaved = true;
  for (bool french : {false, true}) {
    setLanguage(french ? "fr" : "en");
    const auto runs = drawTab();
    SCOPED_TRACE(joined(runs));
    // The overload that takes a colour skips the faint glow copies drawn behind the heading.
    EXPECT_TRUE(exactRun(runs, french ? "Réglages" : "Settings", opaque(colText)));
    EXPECT_TRUE(findRun(runs, french ? "Les commandes, la vidéo et les astuces"
                                     : "Controls, video and cheats are in the game"));
    for (const Case& c : cases)
      EXPECT_TRUE(exactRun(runs, french ? c.french : c.english)) << c.english;
  }
  setLanguage("fr");
  app.settings.motion = false;
  app.settings.updateCheck = false;
  app.video.mode = "borderless";
  const auto runs = drawTab();
  SCOPED_TRACE(joined(runs));
  for (const char* text : {"Animation du fond : non",
                           "Vérifier les mises à jour au démarrage : non", "La taille de l'écran."})
    EXPECT_TRUE(exactRun(runs, text)) << text;
}

TEST_F(SettingsTab, TexturePanelInTheRightHalfAndLauncherOptionsBelowBothColumns) {
  // videoSaved is set so the Saved line is drawn at the bottom of the left column.
  app.videoSaved = true;
  // A reason long enough to make the right column clearly the taller one.
  std::string reason;
  for (int line = 0; line < 5; ++line)
    reason += "The texture script stopped for a long reason that fills a line. ";
  reason += "The right column ends lower than the left one does.";
  // Five long sentences plus one more make the error text in the right column taller than the
  // whole left column.
  app.enhance.runError = literal(reason);
  const auto runs = drawTab();
  SCOPED_TRACE(joined(runs));
  const DrawnRun* window = exactRun(runs, "Window");
  const DrawnRun* saved = exactRun(runs, "Saved. The game uses it the next time it starts.");
  const DrawnRun* panel = exactRun(runs, "Enhanced textures (AI)");
  const DrawnRun* error = findRun(runs, "than the left one does.");
  const DrawnRun* launcher = exactRun(runs, "Launcher");
  const DrawnRun* english = exactRun(runs, "English");
  const DrawnRun* motion = exactRun(runs, "Background motion: on");
  const DrawnRun* updates = exactRun(runs, "Check for updates at start: on");
  ASSERT_TRUE(window && saved && panel && error && launcher && english && motion && updates);
  // Glyph tops differ by a pixel or two between letters, hence the tolerance.
  EXPECT_NEAR(panel->min.y, window->min.y, 3.0f) << "both columns start on one line";
  // At scale 1, the right column starts at least 498 points right of the left column's first
  // label, past half the content width plus 12 points.
  EXPECT_GE(panel->min.x, window->min.x + kContentWidth / 2.0f + 12.0f);
  EXPECT_LT(saved->max.x, panel->min.x);
  EXPECT_GT(error->min.y, saved->max.y) << "the right column is the taller one here";
  // The launcher section starts below the taller column's end, at the left column's left edge.
  EXPECT_GT(launcher->min.y, error->max.y);
  EXPECT_NEAR(launcher->min.x, window->min.x, 1.0f);
  // The English chooser and the motion switch share one line, with the update switch below them.
  EXPECT_NEAR(motion->min.y, english->min.y, 1.0f) << "one line";
  EXPECT_GT(updates->min.y, english->max.y);
}

}  // namespace
}  // namespace scf
