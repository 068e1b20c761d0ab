// A running disc check shows in the footer of every screen but the welcome screen, with a Cancel
// that ends it; a refused start shows its sentence above the footer.
#include "ui/screens/task_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/disc_actions.h"
#include "drawn_text.h"
#include "headless_gui.h"
#include "imgui_internal.h"
#include "release/tr.h"
#include "support/running_tasks.h"
#include "support/test_support.h"
#include "ui/main_window.h"
#include "ui/screen_layout.h"

namespace scf {
namespace {

// Fixture that draws the whole main window: English, a headless GUI, an app laid out in a temp
// folder, and a checked image named "my copy.iso" for the footer to name. TearDown restores
// English and clears the disc-check mark.
class TaskNotices : public ::testing::Test {
 protected:
  void SetUp() override {
    setLanguage("en");
    gui = std::make_unique<HeadlessGui>();
    layOutScreenApp(app, dir);
    app.discCheck.checkedImage = dir / "discs/my copy.iso";
  }
  void TearDown() override {
    setLanguage("en");
    scf::testing::markRunning(app, scf::TaskKind::discCheck, false);
  }

  // Draws two frames and reads the second, then gathers the runs of every active window whose root
  // is "##root".
  std::vector<DrawnRun> rootRuns() {
    gui->bareFrame([&] { drawMainWindow(app); });
    gui->bareFrame([&] { drawMainWindow(app); });
    // The page and the card's body, which is a window of its own inside it.
    std::vector<DrawnRun> runs;
    // The card body is a child window, so the page's own draw list alone would miss its text.
    for (ImGuiWindow* window : GImGui->Windows) {
      if (!window->Active || window->RootWindow == nullptr ||
          std::string(window->RootWindow->Name) != "##root")
        continue;
      const std::vector<DrawnRun> more = drawnRuns(window->DrawList);
      runs.insert(runs.end(), more.begin(), more.end());
    }
    return runs;
  }

  // Unlike findRun, which below also matches a longer run such as the footer line that adds the
  // image name, this needs the whole text to match.
  static const DrawnRun* find(const std::vector<DrawnRun>& runs, const std::string& text) {
    for (const DrawnRun& run : runs) {
      if (run.text == text) return &run;
    }
    return nullptr;
  }

  testing::TempFolder dir;
  App app;
  std::unique_ptr<HeadlessGui> gui;
};

// The footer line must name the image and sit beside a Cancel on each of the five screen and tab
// pairs.
TEST_F(TaskNotices, ARunningCheckShowsOnEveryScreenWithItsCancel) {
  struct Where {
    Screen screen;
    Tab tab;
  };
  const Where places[] = {{Screen::main, Tab::play},
                          {Screen::main, Tab::settings},
                          {Screen::main, Tab::maintenance},
                          {Screen::stopped, Tab::play},
                          {Screen::missingFiles, Tab::play}};
  scf::testing::markRunning(app, scf::TaskKind::discCheck, true);
  for (const Where& where : places) {
    SCOPED_TRACE(std::to_string(static_cast<int>(where.screen)) + "/" +
                 std::to_string(static_cast<int>(where.tab)));
    app.nav.go(where.screen);
    app.nav.showTab(where.tab);
    const auto runs = rootRuns();
    const DrawnRun* status = findRun(runs, "Checking the disc…");
    ASSERT_TRUE(status);
    EXPECT_NE(status->text.find("my copy.iso"), std::string::npos) << status->text;
    EXPECT_TRUE(find(runs, "Cancel"));
  }
  // The welcome screen is left out of the loop because it shows the check in its body instead.
  app.nav.go(Screen::welcome);
  const auto welcome = rootRuns();
  const DrawnRun* status = findRun(welcome, "Checking the disc…");
  ASSERT_TRUE(status) << "the welcome shows it in its body";
  // Exactly the bare sentence, with no image name, so the footer's longer line is not drawn there.
  EXPECT_EQ(status->text, "Checking the disc…") << "and not again in the footer";
}

// Pressing Cancel in the footer must end the check and leave the disc verdict empty.
TEST_F(TaskNotices, CancelInTheFooterEndsTheCheck) {
  app.nav.go(Screen::main);
  app.nav.showTab(Tab::settings);
  scf::testing::markRunning(app, scf::TaskKind::discCheck, true);
  const auto runs = rootRuns();
  const DrawnRun* cancel = find(runs, "Cancel");
  ASSERT_TRUE(cancel);
  gui->click(
      ImVec2((cancel->min.x + cancel->max.x) / 2, (cancel->min.y + cancel->max.y) / 2),
      [&] { drawMainWindow(app); }, true);
  EXPECT_FALSE(app.discCheck.running());
  EXPECT_EQ(say(app.discCheck.discVerdict), "") << "a cancelled check gives no verdict";
}

TEST_F(TaskNotices, ARefusedStartSaysWhyAboveTheFooterInTheCurrentLanguage) {
  app.nav.go(Screen::main);
  scf::testing::markRunning(app, scf::TaskKind::build, true);
  // Choosing a disc while a build runs is refused, which sets the refusal.
  takeChosenDisc(app, app.settings.disc);
  // The build is marked stopped before checking, and the refusal is still active.
  scf::testing::markRunning(app, scf::TaskKind::build, false);
  ASSERT_TRUE(app.refusal.active);
  scf::testing::markRunning(app, scf::TaskKind::build,
                            true);  // the refusal lasts while its blocker runs
  // The same refusal is drawn in each language, so its text must follow the current language.
  for (bool french : {false, true}) {
    setLanguage(french ? "fr" : "en");
    gui->bareFrame([&] { drawMainWindow(app); });
    gui->bareFrame([&] { drawMainWindow(app); });
    // The panel wraps its sentence; its lines joined again read as the whole.
    std::string shown;
    // The panel is read from the foreground draw list. Its wrapped lines are joined with single
    // spaces to compare with the whole sentence.
    for (const DrawnRun& run : drawnRuns(ImGui::GetForegroundDrawList()))
      shown += (shown.empty() ? "" : " ") + run.text;
    EXPECT_EQ(shown, refusalText(app.refusal));
  }
  // Clears the build mark, since this fixture's TearDown clears only the disc check.
  scf::testing::markRunning(app, scf::TaskKind::build, false);
}

}  // namespace
}  // namespace scf
