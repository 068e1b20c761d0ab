// The controls that start a task read the same table as the start functions: while another task
// runs each is drawn disabled, and hovering it says why.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enhance/enhance_run.h"
#include "imgui_internal.h"
#include "screen_fixture.h"
#include "support/running_tasks.h"
#include "ui/screens/enhance_panel.h"
#include "ui/screens/maintenance_tab.h"
#include "ui/screens/play_tab.h"
#include "ui/screens/stopped_screen.h"
#include "ui/screens/welcome.h"
#include "update/update_install.h"

namespace scf {
namespace {

using testing::markRunning;
// Every task kind, as listed by the shared test support; both the loops and TearDown walk it.
constexpr const auto& kAll = testing::kAllTasks;

// Fixture for the controls that start a task. It points the source and kit folders into the temp
// folder and writes small files at the upscaler and enhance-script paths, so those paths exist
// when the enhance panel is drawn.
class TaskControls : public ScreenTest {
 protected:
  // One row of the table: the drawn label, the task the control starts, the screen and tab that
  // show it, whether a built game is needed, and the function that draws it.
  struct Control {
    const char* label;
    TaskKind task;
    Screen screen;
    Tab tab;
    bool gameBuilt;
    std::function<void(App&, float)> draw;
  };

  void SetUp() override {
    ScreenTest::SetUp();
    app.layout.sourceDir = dir / "source";
    app.layout.kitDir = dir / "kit";
    testing::writeFile(upscalerPath(app.layout), "upscaler");
    testing::writeFile(enhanceScriptPath(app.layout), "script");
  }
  // Clears every running mark, so a failed assertion cannot leave a task marked running for the
  // next test.
  void TearDown() override {
    for (TaskKind task : kAll)
      markRunning(app, task, false);
    ScreenTest::TearDown();
  }

  // The game executable is removed first, so a row that needs no built game is not affected by an
  // earlier row that built one.
  void arrange(const Control& control) {
    app.nav.go(control.screen);
    app.nav.showTab(control.tab);
    std::filesystem::remove(app.layout.gameExe);
    if (control.gameBuilt) buildGame();
  }

  // The control's label drawn fully opaque: enabled; dimmed: disabled. Null when not drawn.
  const DrawnRun* find(const std::vector<DrawnRun>& runs, const char* label) {
    return exactRun(runs, label);
  }

  // Change disc image appears twice, once on the Maintenance tab and once on the stopped screen.
  // Row 1, Prepare the game, is the one the hover test picks by index.
  std::vector<Control> controls() {
    const auto welcome = [](App& a, float w) { drawWelcome(a, w); };
    const auto play = [](App& a, float w) { drawPlayTab(a, w); };
    const auto maintenance = [](App& a, float w) { drawMaintenanceTab(a, w); };
    const auto stopped = [](App& a, float w) { drawStoppedScreen(a, w); };
    const auto enhance = [](App& a, float w) { drawEnhancePanel(a, w); };
    return {
        {"Select your disc image…", TaskKind::discCheck, Screen::welcome, Tab::play, false,
         welcome},
        {"Prepare the game", TaskKind::build, Screen::main, Tab::play, false, play},
        {"Play", TaskKind::game, Screen::main, Tab::play, true, play},
        {"Rebuild", TaskKind::build, Screen::main, Tab::maintenance, true, maintenance},
        {"Change disc image", TaskKind::discCheck, Screen::main, Tab::maintenance, true,
         maintenance},
        {"Try again", TaskKind::build, Screen::stopped, Tab::play, false, stopped},
        {"Change disc image", TaskKind::discCheck, Screen::stopped, Tab::play, false, stopped},
        {"Make enhanced textures", TaskKind::enhance, Screen::main, Tab::settings, true, enhance},
    };
  }
};

TEST_F(TaskControls, EnabledWhenNothingRunsAndDisabledBesideAnyOtherTask) {
  for (const Control& control : controls()) {
    arrange(control);
    {
      SCOPED_TRACE(std::string(control.label) + " with nothing running");
      const auto runs = draw([&] { control.draw(app, kContentWidth); });
      const DrawnRun* run = find(runs, control.label);
      ASSERT_NE(run, nullptr) << joined(runs);
      // Alpha 255 means drawn enabled; the dimmed, disabled look has a lower alpha.
      EXPECT_EQ(run->colour >> IM_COL32_A_SHIFT, 255u);
    }
    // Every other task kind is run alone in turn, and the control must be dimmed beside each one.
    for (TaskKind first : kAll) {
      // A running task may replace its own control (the welcome's spinner, the preparing screen).
      if (first == control.task) continue;
      SCOPED_TRACE(std::string(control.label) + " while task " +
                   std::to_string(static_cast<int>(first)) + " runs");
      // The mark is cleared straight after the draw, so the next kind in the loop is tested with
      // only itself running.
      markRunning(app, first, true);
      const auto runs = draw([&] { control.draw(app, kContentWidth); });
      markRunning(app, first, false);
      const DrawnRun* run = find(runs, control.label);
      ASSERT_NE(run, nullptr) << joined(runs);
      EXPECT_LT(run->colour >> IM_COL32_A_SHIFT, 255u) << "drawn enabled";
    }
  }
}

// Prepare the game, with an enhance run in progress: a click must start nothing, and hovering must
// show the refusal sentence in a tooltip.
TEST_F(TaskControls, ADisabledControlSaysWhyWhenHoveredAndIsNotStarted) {
  const Control control = controls()[1];  // Prepare the game
  arrange(control);
  markRunning(app, TaskKind::enhance, true);
  const auto body = [&] { control.draw(app, kContentWidth); };
  const auto runs = draw(body);
  const DrawnRun* run = find(runs, control.label);
  ASSERT_NE(run, nullptr);
  // The centre is taken before the click, so the mouse can be moved back onto the same control.
  const ImVec2 centre((run->min.x + run->max.x) / 2.0f, (run->min.y + run->max.y) / 2.0f);
  clickRun(*run, body);
  EXPECT_FALSE(app.build.running());
  // An empty failure text shows the build was not even attempted, as opposed to attempted and
  // failed.
  EXPECT_TRUE(app.progress.failureText.empty()) << "the start was not even tried";
  gui->moveMouse(centre);
  // Many frames with the mouse still, so the hover lasts long enough for the tooltip to open.
  for (int frame = 0; frame < 30; ++frame)
    gui->frame(body);
  // The expected sentence comes from the same refusal function the control reads.
  const std::string why = taskRefusal(app, TaskKind::build);
  bool shown = false;
  // Only active tooltip windows are searched; every one of them must also pass the panel checks
  // below.
  for (ImGuiWindow* window : GImGui->Windows) {
    if (!window->Active || (window->Flags & ImGuiWindowFlags_Tooltip) == 0) continue;
    for (const DrawnRun& text : drawnRuns(window->DrawList))
      shown = shown || text.text == why;
    // Its panel stands out from the card's rows under it: opaque, and lighter than the card.
    ASSERT_FALSE(window->DrawList->VtxBuffer.empty());
    // The first vertex of the tooltip's draw list is taken as its panel background.
    const ImU32 panel = window->DrawList->VtxBuffer[0].col;
    EXPECT_GE(panel >> IM_COL32_A_SHIFT, 245u);
    const unsigned blue = (panel >> IM_COL32_B_SHIFT) & 0xFF;
    EXPECT_GE(blue, 60u) << std::hex << panel;
  }
  EXPECT_TRUE(shown) << why;
}

}  // namespace
}  // namespace scf
