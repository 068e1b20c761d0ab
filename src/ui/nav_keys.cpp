/*
 * Turns keyboard and gamepad presses into page navigation each frame: Back, moving between tabs,
 * and Start to launch the game. handlePageKeys does nothing while a popup is open or has just
 * closed, so the key that closed it does not also act on the page. Tab keys count only on screens
 * that have tabs.
 */
#include "ui/nav_keys.h"

#include "app/app.h"
#include "app/game_launch.h"
#include "app/task_table.h"
#include "game/game_run.h"
#include "imgui.h"
#include "ui/nav_focus.h"
#include "ui/widget_trace.h"

namespace scf {
namespace {

bool pressed(ImGuiKey key, bool repeat) {
  return ImGui::IsKeyPressed(key, repeat);
}

// +1 for the next tab, -1 for the previous one, 0 for none.
int tabStep() {
  const ImGuiIO& io = ImGui::GetIO();
  // The shoulder buttons count once per press. Ctrl+Tab repeats while held, so holding it keeps
  // moving through the tabs.
  if (pressed(ImGuiKey_GamepadR1, false)) return 1;
  if (pressed(ImGuiKey_GamepadL1, false)) return -1;
  if (io.KeyCtrl && pressed(ImGuiKey_Tab, true)) return io.KeyShift ? -1 : 1;
  return 0;
}

}  // namespace

bool backPressed() {
  // No repeat here, so a held key counts as a single Back.
  return pressed(ImGuiKey_Escape, false) || pressed(ImGuiKey_GamepadFaceRight, false);
}

bool gameReadyToPlay(const App& app) {
  return app.nav.screen() == Screen::main && app.files.gameBuilt && !app.settings.buildPending &&
         !app.game.running() && taskRefusal(app, TaskKind::game).empty();
}

void handlePageKeys(App& app) {
  if (popupOpenOrJustClosed()) return;
  const bool back = pressed(ImGuiKey_Escape, true) || pressed(ImGuiKey_GamepadFaceRight, true);
  if (back && app.nav.tab() != Tab::play) app.nav.showTab(Tab::play);
  const int step = hasTabs(app.nav.screen()) ? tabStep() : 0;
  if (step != 0) {
    // Adding kTabCount keeps the left side non-negative, so % wraps and never yields -1. For
    // example, with three tabs, index 0 and step -1 give (0 - 1 + 3) % 3 = 2, the last tab.
    const int next = (static_cast<int>(app.nav.tab()) + step + kTabCount) % kTabCount;
    app.nav.showTab(kTabs[next]);
  }
  if (pressed(ImGuiKey_GamepadStart, false) && gameReadyToPlay(app)) {
    traceActivation("Play##play");
    launchGame(app);
  }
}

}  // namespace scf
