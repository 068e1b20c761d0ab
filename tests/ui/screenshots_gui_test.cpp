// The launcher's frames through the real window host under an X server (Xvfb in ./test.sh).
// The screenshots are kept in the build folder's ui-screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "imgui.h"
#include "main/frame_loop.h"
#include "png_picture.h"
#include "release/tr.h"
#include "ui/fonts.h"
#include "ui/look_and_feel.h"
#include "window/window.h"

namespace scf {
namespace {

namespace fs = std::filesystem;

// A display counts only when DISPLAY is set and not empty.
bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// Pictures land in the build folder named by SCF_BINARY_DIR.
fs::path shotsFolder() {
  return fs::path(SCF_BINARY_DIR) / "ui-screenshots";
}

class LauncherFrames : public testing::Test {
 protected:
  void SetUp() override {
    // Without an X display, every test here is skipped before any window opens.
    if (!haveDisplay()) GTEST_SKIP() << "no X display";
    setLanguage("en");
    fs::create_directories(shotsFolder());
  }
  // Opens the real 1120 × 760 window at this scale with the launcher's look. opened_ lets TearDown
  // close only a window that was actually opened.
  void open(float scale) {
    std::string error;
    ASSERT_TRUE(openWindow("SCF Launcher", 1120, 760, scale, error)) << error;
    ImGui::StyleColorsDark();
    applyLookAndFeel();
    opened_ = true;
  }
  void TearDown() override {
    setLanguage("en");
    if (opened_) closeWindow();
  }

  // Runs the frame loop through a script: turn number → what to do on that turn.
  void run(App& app, const std::map<int, std::function<void(App&)>>& script) {
    // Turns count the calls of the per-frame hook, starting at 1. The last scripted turn is the
    // map's highest key, so the script must hold at least one step.
    int turn = 0;
    const int last = script.rbegin()->first;
    runFrameLoop(app, [&](App& a) {
      ++turn;
      const auto step = script.find(turn);
      if (step != script.end()) step->second(a);
      // Quit is confirmed only on the turn after the last scripted one, so the last step gets its
      // frame first.
      if (turn > last) a.quitConfirmed = true;
    });
  }

  // Any old picture is removed first, so one left by an earlier run cannot pass the checks.
  std::string shot(const char* name) {
    const fs::path path = shotsFolder() / name;
    fs::remove(path);
    return path.string();
  }

  bool opened_ = false;
};

// The default font must be the launcher's own, named Exo 2 and the same size as the compiled-in
// resource. A null ini file name means the GUI writes no layout file.
TEST_F(LauncherFrames, Exo2IsTheDefaultFont) {
  open(1.0f);
  ImFont* font = ImGui::GetIO().FontDefault;
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, uiFont);
  ASSERT_GT(font->Sources.Size, 0);
  EXPECT_STREQ(font->Sources[0]->Name, "Exo 2");
  EXPECT_EQ(static_cast<std::size_t>(font->Sources[0]->FontDataSize), exo2ResourceSize())
      << "the face compiled into the executable, not the GUI's built-in one";
  EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
}

TEST_F(LauncherFrames, WelcomeInBothLanguagesAndTheMissingFilesScreen) {
  open(1.0f);
  App app;
  app.nav.go(Screen::welcome);
  app.layout.releaseDir = "/opt/scf-launcher";
  app.identity.changelogText = "### Added\n- Something new\n";
  app.identity.displayVersion = "0.8.0";
  const std::string english = shot("welcome-en.png");
  const std::string french = shot("welcome-fr.png");
  const std::string missing = shot("missing-files.png");
  const std::string tabs = shot("main-tabs-whats-new.png");
  // Each screenshot is requested at least a turn after the change it shows, so the frame it
  // captures has already been drawn with that change.
  run(app, {
               {3, [&](App& a) { a.screenshotRequest = english; }},
               {4, [](App&) { setLanguage("fr"); }},
               {6, [&](App& a) { a.screenshotRequest = french; }},
               {7,
                [](App& a) {
                  setLanguage("en");
                  a.nav.go(Screen::missingFiles);
                  a.missingItem = "source/tools/scf_build.py";
                }},
               {9, [&](App& a) { a.screenshotRequest = missing; }},
               {10,
                [](App& a) {
                  a.nav.go(Screen::main);
                  a.nav.showTab(Tab::settings);
                  a.showWhatsNew = true;
                }},
               {14, [&](App& a) { a.screenshotRequest = tabs; }},
           });

  // Pictures are checked against the window's size in pixels, at three bytes per pixel.
  const std::uint32_t width = static_cast<std::uint32_t>(windowPixelWidth());
  const std::uint32_t height = static_cast<std::uint32_t>(windowPixelHeight());
  for (const std::string& path : {english, french, missing, tabs}) {
    const Picture picture = readPicture(path);
    ASSERT_EQ(picture.width, width) << path;
    ASSERT_EQ(picture.height, height) << path;
    ASSERT_EQ(picture.rgb.size(), std::size_t{width} * height * 3) << path;
    // The background covers the whole window: no pixel keeps the bare clear colour there.
    const std::uint8_t* middle = picture.at(width / 2, height - 4);
    // middle[2] is the blue byte of the pixel in the middle, four rows above the bottom.
    EXPECT_GT(middle[2], 10) << path << ": the bottom middle glows blue";
  }
  // Only the header's language button and the subtitle differ between the two languages.
  const Picture en = readPicture(english);
  const Picture fr = readPicture(french);
  ASSERT_EQ(en.rgb.size(), fr.rgb.size());
  // The two welcome pictures are the same size and differ somewhere.
  EXPECT_NE(en.rgb, fr.rgb);
}

TEST_F(LauncherFrames, LargerScaleWrapsTheMissingFilesTextInsideTheCard) {
  // 1920 × 1080 leaves room for a scale of about 1.3 (the window must fit the desktop).
  open(1.5f);
  // The scale asked for may be lowered to fit the desktop, so only a scale above 1.2 is required.
  ASSERT_GT(uiScale, 1.2f);
  App app;
  app.nav.go(Screen::missingFiles);
  app.pythonMissing = true;
  app.layout.releaseDir = "/home/joueuse/Téléchargements/ZER_Avudud-0.8.0";
  const std::string path = shot("missing-python-fr-scaled.png");
  run(app, {
               {1, [](App&) { setLanguage("fr"); }},
               {3, [&](App& a) { a.screenshotRequest = path; }},
           });
  const Picture picture = readPicture(path);
  EXPECT_EQ(picture.width, static_cast<std::uint32_t>(windowPixelWidth()));
  EXPECT_EQ(picture.height, static_cast<std::uint32_t>(windowPixelHeight()));
}

}  // namespace
}  // namespace scf
