/*
 * Drives the whole main window through headless ImGui frames and checks the result by geometry and
 * colour. Each test fills the fixture's App, draws or clicks through drawMainWindow, then reads
 * back the vertices of the "##root" window or ImGui's open popup stack to find where shapes
 * landed. SetUp points the release folder and launcher.ini at a per-process temporary folder, so
 * settings written while drawing end up there. open() must run before any draw, because draw,
 * click and windowVertices all use the HeadlessGui it builds. Language is reset to English at both
 * ends of every test, since several tests switch it.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "headless_gui.h"
#include "imgui_internal.h"
#include "platform/build_info.h"
#include "release/launcher_settings.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/screens/footer.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

namespace fs = std::filesystem;

// Searches ImGui's open popup stack by window name, so a dialog counts as open only after a frame
// has pushed it; entries whose window does not exist yet are skipped.
bool popupOpen(const char* name) {
  for (const ImGuiPopupData& popup : GImGui->OpenPopupStack) {
    if (popup.Window != nullptr && std::strcmp(popup.Window->Name, name) == 0) return true;
  }
  return false;
}

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    setLanguage("en");
    // One folder per process: ctest runs the fixture's tests side by side.
    dir_ = fs::path(testing::TempDir()) / ("scf_ui_main_window_" + std::to_string(::getpid()));
    // Clears anything left by an earlier process with the same id before the folder is made again.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Both paths sit in the temporary folder, so whatever the window saves lands there and
    // TearDown removes it.
    app.layout.releaseDir = dir_.string();
    app.layout.launcherIni = (dir_ / "launcher.ini").string();
  }
  void TearDown() override {
    setLanguage("en");
    fs::remove_all(dir_);
  }

  void open(float scale, ImVec2 display) {
    // The old GUI is destroyed before the new one is built, so two never exist at once.
    gui.reset();
    gui = std::make_unique<HeadlessGui>(scale, display);
    gui->sharpEdges();
  }
  void draw() {
    gui->bareFrame([&] { drawMainWindow(app); });
  }
  void click(ImVec2 pos) {
    gui->click(
        pos, [&] { drawMainWindow(app); }, true);
  }
  std::vector<ImDrawVert> windowVertices(const char* name) {
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    // Returns an empty list for a window that is absent or was not drawn this frame, so callers
    // never read vertices from an earlier frame.
    if (window == nullptr || !window->Active) return {};
    return {window->DrawList->VtxBuffer.begin(), window->DrawList->VtxBuffer.end()};
  }

  App app;
  std::unique_ptr<HeadlessGui> gui;
  fs::path dir_;
};

// Wider windows centre the card (and the header and footer over and under it).
TEST_F(MainWindow, CardIsAtMost1040PointsWideWithAtLeast44PointMargins) {
  struct Case {
    float scale;
    float width;
    float card;  // pixels
  };
  // The expected widths fit min(1040 × scale, width − 88 × scale). At scale 1, 1120 − 88 = 1032
  // and 980 − 88 = 892, while 1400 is capped at 1040. At scale 1.5, 1500 − 132 = 1368.
  const Case cases[] = {
      {1.0f, 1120.0f, 1032.0f}, {1.0f, 1400.0f, 1040.0f}, {1.0f, 980.0f, 892.0f},
      {2.0f, 2240.0f, 2064.0f}, {2.0f, 2400.0f, 2080.0f}, {1.5f, 1500.0f, 1368.0f},
  };
  for (const Case& c : cases) {
    open(c.scale, ImVec2(c.width, 760.0f * c.scale));
    for (Screen screen : {Screen::missingFiles, Screen::welcome, Screen::main}) {
      app.nav.go(screen);
      draw();
      EXPECT_FLOAT_EQ(cardWidth(c.width), c.card);
      ImVec2 min, max;
      ASSERT_TRUE(boundsOfColour(windowVertices("##root"), IM_COL32(8, 14, 36, 205), min, max));
      // The left edge is the larger of the 44-point margin and half the spare width rounded down.
      // At 1400 wide, 1400 − 1040 leaves 360, so the card starts at 180; at 1120, half of 88 is
      // 44, the margin itself.
      EXPECT_FLOAT_EQ(min.x, std::max(44.0f * c.scale, std::floor((c.width - c.card) / 2.0f)))
          << c.width;
      EXPECT_FLOAT_EQ(max.x - min.x, c.card) << c.width << " at scale " << c.scale;
      // The card's top stands 208 points down on each of the three screens tried.
      EXPECT_FLOAT_EQ(min.y, 208.0f * c.scale);
    }
    // The text after << is evaluated only when the expectation fails, so front() is read only when
    // the error list has entries.
    EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
  }
}

TEST_F(MainWindow, WhatsNewDialogIsAtMost820PointsWide) {
  struct Case {
    float scale;
    float width;
    float dialog;
  };
  // The expected widths fit min(820 × scale, width − 80 × scale): 860 − 80 = 780 and 1700 − 160 =
  // 1540, while 1120 and 2240 are capped at 820 and 1640.
  const Case cases[] = {
      {1.0f, 1120.0f, 820.0f},
      {1.0f, 860.0f, 780.0f},
      {2.0f, 2240.0f, 1640.0f},
      {2.0f, 1700.0f, 1540.0f},
  };
  app.identity.displayVersion = "0.8.0";
  app.identity.changelogText = "### Added\n- a **bold** [link](u)\n  joined\n\nLast words.\n";
  for (const Case& c : cases) {
    open(c.scale, ImVec2(c.width, 760.0f * c.scale));
    app.showWhatsNew = true;
    // Several frames are drawn before measuring, because the dialog opens from the flag and takes
    // its size over more than one frame.
    for (int i = 0; i < 3; ++i)
      draw();
    EXPECT_FALSE(app.showWhatsNew) << "the request is consumed";
    ImGuiWindow* dialog = ImGui::FindWindowByName("##whatsnew");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Active);
    EXPECT_FLOAT_EQ(dialog->Size.x, c.dialog) << c.width << " at scale " << c.scale;
    // The dialog's centre must lie within one pixel of the window's centre.
    EXPECT_NEAR(dialog->Pos.x + dialog->Size.x / 2.0f, c.width / 2.0f, 1.0f) << "centred";
    EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
  }
}

// The header's chooser opens the list of languages under it, inside the window.
TEST_F(MainWindow, LanguageChooserInTheHeaderOpensTheListUnderIt) {
  open(1.0f, ImVec2(1120.0f, 760.0f));
  app.nav.go(Screen::welcome);
  setLanguage("en");
  // The click lands 20 points into a header slot that starts 154 points from the right edge: x =
  // 986 and y = 40 in this 1120-wide window.
  const ImVec2 pill(1120.0f - 154.0f + 20.0f, 30.0f + 10.0f);
  click(pill);
  draw();  // a new popup fits its items from its second frame
  draw();
  EXPECT_TRUE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) << "the list is open";
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_FALSE(g.OpenPopupStack.empty());
  ImGuiWindow* list = g.OpenPopupStack.back().Window;
  ASSERT_NE(list, nullptr);
  EXPECT_GE(list->Pos.y, 30.0f + 20.0f) << "under the pill";
  EXPECT_LE(list->Pos.x + list->Size.x, 1120.0f) << "inside the window";
  // Every language is listed; choosing one is tried by the Settings and navigation tests.
  EXPECT_GE(list->Size.y, 20.0f * static_cast<float>(languages().size()));
  EXPECT_EQ(language(), "en") << "opening the list changes nothing";
}

TEST_F(MainWindow, TabsAppearFromTheMainScreenOnAndEscapeReturnsToPlay) {
  for (float scale : {1.0f, 2.0f}) {
    open(scale, ImVec2(1120.0f * scale, 760.0f * scale));
    // The last tab's right edge is 44 + 8 points from the window's edge.
    const ImVec2 lastTab(1120.0f * scale - 60.0f * scale, 40.0f * scale);

    app.nav.go(Screen::welcome);
    app.nav.showTab(Tab::play);
    click(lastTab);
    EXPECT_EQ(app.nav.tab(), Tab::play) << "no tabs on the welcome screen";

    app.nav.go(Screen::main);
    click(lastTab);
    EXPECT_EQ(app.nav.tab(), Tab::maintenance);

    app.showWhatsNew = true;
    draw();
    draw();
    gui->pressKey(ImGuiKey_Escape, [&] { drawMainWindow(app); });
    EXPECT_EQ(app.nav.tab(), Tab::maintenance) << "Escape closes the dialog first";
    draw();
    EXPECT_FALSE(popupOpen("##whatsnew"));

    // With the dialog gone, the next Escape is what switches the tab.
    gui->pressKey(ImGuiKey_Escape, [&] { drawMainWindow(app); });
    EXPECT_EQ(app.nav.tab(), Tab::play);
    EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
  }
}

TEST_F(MainWindow, TabPillsEndAtTheRightMargin) {
  // English and French labels, indexed by the bool french (0 or 1) and then by tab, in the same
  // order as kTabs.
  const char* names[2][3] = {{"Play", "Settings", "Maintenance"},
                             {"Jouer", "Réglages", "Maintenance"}};
  for (float scale : {1.0f, 2.0f}) {
    const float width = 1120.0f * scale;
    open(scale, ImVec2(width, 760.0f * scale));
    app.nav.go(Screen::main);
    for (bool french : {false, true}) {
      setLanguage(french ? "fr" : "en");
      for (int tab = 0; tab < kTabCount; ++tab) {
        app.nav.showTab(kTabs[tab]);
        float left = 0.0f;
        float pillWidth = 0.0f;
        float pillHeight = 0.0f;
        gui->bareFrame([&] {
          // Each tab takes its text width plus 38 × scale of room, and the row ends 44 × scale
          // from the right. left is found by subtracting the whole row from that margin and adding
          // back the tabs before this one.
          float total = 0.0f;
          for (const char* name : names[french])
            total += measureSpaced(name, 17.0f, 0.0f).x + 38.0f * scale;
          left = width - 44.0f * scale - total;
          for (int i = 0; i < tab; ++i)
            left += measureSpaced(names[french][i], 17.0f, 0.0f).x + 38.0f * scale;
          const ImVec2 text = measureSpaced(names[french][tab], 17.0f, 0.0f);
          // The pill is 8 × scale narrower than its slot, so the last pill ends at width − 52 ×
          // scale, as checked below.
          pillWidth = text.x + 30.0f * scale;
          pillHeight = text.y + 14.0f * scale;
          drawMainWindow(app);
        });
        // The selected pill is the only shape in its violet fill in the header band (the tab
        // bodies draw selected pills of their own further down).
        std::vector<ImDrawVert> header = windowVertices("##root");
        // Drops vertices below the 80-point header band, so the violet pills inside the tab body
        // are not counted.
        std::erase_if(header, [&](const ImDrawVert& v) { return v.pos.y > 80.0f * scale; });
        ImVec2 min, max;
        ASSERT_TRUE(boundsOfColour(header, withAlpha(colViolet, 0.2f), min, max));
        EXPECT_NEAR(min.x, left, 0.01f) << names[french][tab] << " at scale " << scale;
        EXPECT_NEAR(max.x - min.x, pillWidth, 0.01f) << names[french][tab];
        EXPECT_NEAR(min.y, 30.0f * scale, 0.01f);
        EXPECT_NEAR(max.y - min.y, pillHeight, 0.01f);
        if (kTabs[tab] == Tab::maintenance) EXPECT_NEAR(max.x, width - 52.0f * scale, 0.01f);
      }
    }
    EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
  }
}

TEST_F(MainWindow, VersionLineHoldsTheVersionAndTheShortCommit) {
  const std::string commit(kSourceCommit);
  // The full 40-character commit is required before its first ten characters are expected in the
  // line.
  ASSERT_EQ(commit.size(), 40u);
  for (bool french : {false, true}) {
    setLanguage(french ? "fr" : "en");
    EXPECT_EQ(versionLine(app), "ZER_Avudud 0.8.0  ·  " + commit.substr(0, 10));
  }
}

TEST_F(MainWindow, FooterShowsTheWhatsNewLinkOnlyWithNotes) {
  open(1.0f, ImVec2(1120.0f, 760.0f));
  app.nav.go(Screen::main);
  const ImU32 linkColour = IM_COL32(158, 192, 255, 255);
  ImVec2 min, max;

  app.identity.changelogText.clear();
  draw();
  ASSERT_TRUE(boundsOfColour(windowVertices("##root"), linkColour, min, max));
  // Right edge of the only link shown when there are no notes; the what's-new link must then
  // appear more than 200 points further right.
  const float portlogRight = max.x;
  EXPECT_LT(portlogRight, 200.0f) << "only the makers' link";
  // The link sits in the bottom 46 points of the 760-high window, the footer band.
  EXPECT_GT(min.y, 760.0f - 46.0f);

  app.identity.displayVersion = "0.8.0";
  app.identity.changelogText = "- one\n";
  draw();
  ASSERT_TRUE(boundsOfColour(windowVertices("##root"), linkColour, min, max));
  EXPECT_GT(max.x, portlogRight + 200.0f) << "the what's-new link after the version line";
  // The rightmost link glyph belongs to the what's-new link; a click on it opens the dialog.
  click(ImVec2(max.x - 4.0f, (min.y + max.y) / 2.0f));
  draw();
  EXPECT_FALSE(app.showWhatsNew) << "the request is consumed";
  EXPECT_TRUE(popupOpen("##whatsnew"));
  EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
}

TEST_F(MainWindow, QuitDialogKeepsGoingOrQuits) {
  open(1.0f, ImVec2(1120.0f, 760.0f));
  app.nav.go(Screen::main);
  app.nav.showTab(Tab::settings);

  // The first pass clicks Keep going and the second clicks the quit button. Each pass first checks
  // that Escape closes the dialog without quitting.
  for (bool stop : {false, true}) {
    app.quitAsked = true;
    draw();
    draw();
    // The request flag is cleared once the dialog has been opened from it.
    EXPECT_FALSE(app.quitAsked);
    ASSERT_TRUE(popupOpen("##quit"));
    // Escape means "Keep going": the dialog closes, the tab stays.
    gui->pressKey(ImGuiKey_Escape, [&] { drawMainWindow(app); });
    EXPECT_FALSE(popupOpen("##quit")) << "Escape keeps going";
    EXPECT_FALSE(app.quitConfirmed);
    EXPECT_EQ(app.nav.tab(), Tab::settings);
    app.quitAsked = true;
    draw();
    draw();
    ASSERT_TRUE(popupOpen("##quit"));

    // Each button is found by its resting border colour.
    const ImU32 border = stop ? withAlpha(colBad, 0.25f) : withAlpha(0xDBE7FF, 0.55f);
    ImVec2 min, max;
    ASSERT_TRUE(boundsOfColour(windowVertices("##quit"), border, min, max));
    click(ImVec2((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f));
    draw();
    EXPECT_EQ(app.quitConfirmed, stop);
    EXPECT_FALSE(popupOpen("##quit"));
  }
  EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
}

TEST_F(MainWindow, EveryScreenAndTabDrawsInBothLanguages) {
  open(1.0f, ImVec2(980.0f, 700.0f));
  app.identity.changelogText = "- one\n";
  for (bool french : {false, true}) {
    setLanguage(french ? "fr" : "en");
    for (Screen screen : {Screen::missingFiles, Screen::welcome, Screen::main, Screen::preparing,
                          Screen::stopped}) {
      for (Tab tab : kTabs) {
        app.nav.go(screen);
        app.nav.showTab(tab);
        // The flag is true only for the missing-files screen with the Settings tab, so that one
        // pass also draws the missing-Python state.
        app.pythonMissing = screen == Screen::missingFiles && tab == Tab::settings;
        draw();
      }
    }
  }
  EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
}

}  // namespace
}  // namespace scf
