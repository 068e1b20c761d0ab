#include "ui/main_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "imgui.h"
#include "ui/dialogs/disc_list_dialog.h"
#include "ui/dialogs/quit_dialog.h"
#include "ui/dialogs/remove_textures_dialog.h"
#include "ui/dialogs/shell_failure_dialog.h"
#include "ui/dialogs/whats_new.h"
#include "ui/layout_record.h"
#include "ui/nav_focus.h"
#include "ui/nav_keys.h"
#include "ui/screens/footer.h"
#include "ui/screens/header.h"
#include "ui/screens/maintenance_tab.h"
#include "ui/screens/missing_files.h"
#include "ui/screens/play_tab.h"
#include "ui/screens/preparing_screen.h"
#include "ui/screens/settings_tab.h"
#include "ui/screens/stopped_screen.h"
#include "ui/screens/task_notices.h"
#include "ui/screens/welcome.h"
#include "ui/widget_trace.h"
#include "ui/widgets/card.h"
#include "window/window.h"

namespace scf {
namespace {

// The one switch that draws the page: the Settings and Maintenance tabs look the same on every
// screen with tabs, the Play tab and the screens without tabs each have their own body.
void drawBody(App& app, float contentWidth) {
  const Page page = app.nav.page();
  if (page.tab == Tab::settings) return drawSettingsTab(app, contentWidth);
  if (page.tab == Tab::maintenance) return drawMaintenanceTab(app, contentWidth);
  switch (page.screen) {
    case Screen::missingFiles:
      return drawMissingFiles(app, contentWidth);
    case Screen::welcome:
      return drawWelcome(app, contentWidth);
    case Screen::main:
      return drawPlayTab(app, contentWidth);
    case Screen::preparing:
      return drawPreparingScreen(app, contentWidth);
    case Screen::stopped:
      return drawStoppedScreen(app, contentWidth);
  }
}

// The page as the focus sees it: a change of screen, tab or of what the page offers (the game
// built, a disc being checked, the game coming back) lands the focus on the new page.
FocusPlace focusPlace(const App& app) {
  return FocusPlace{app.nav.page(),
                    app.nav.landingsQueued(),
                    app.files.gameBuilt && !app.settings.buildPending,
                    app.discCheck.running(),
                    app.game.running(),
                    app.files.discExists};
}

}  // namespace

float cardWidth(float windowWidth) {
  return std::min(1040.0f * uiScale, windowWidth - 88.0f * uiScale);
}

float columnLeft(float windowWidth) {
  return std::floor((windowWidth - cardWidth(windowWidth)) / 2.0f);
}

void drawMainWindow(App& app) {
  const float s = uiScale;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(size);
  constexpr ImGuiWindowFlags kRootFlags =
      ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::Begin("##root", nullptr, kRootFlags);
  beginFocusFrame(focusPlace(app),
                  app.lastInput == InputKind::keyboard || app.lastInput == InputKind::gamepad);

  // Header, card and footer form one column as wide as the card, centred in wide windows.
  const float card = cardWidth(size.x);
  const float left = columnLeft(size.x);
  // The notices along the footer's right end take the column's right edge as the window's.
  const float columnWindow = left + card + 44.0f * s;
  setLayoutPart(LayoutPart::header);
  drawHeader(app, left, card);

  // The card ends a clear gap above the footer; a taller body scrolls inside it.
  setLayoutPart(LayoutPart::card);
  const float kCardTop = headerHeight(size.y / s);
  ImGui::SetCursorPos(ImVec2(left, kCardTop * s));
  char bodyId[48];
  const Page page = app.nav.page();
  std::snprintf(bodyId, sizeof(bodyId), "##card-body-%d-%d", static_cast<int>(page.screen),
                static_cast<int>(page.tab));
  beginCard(card, 30.0f, std::max(size.y - (kCardTop + kFooterBand + 12.0f) * s, 90.0f * s),
            bodyId);
  drawBody(app, card - 60.0f * s);
  endCard();

  setLayoutPart(LayoutPart::footer);
  drawFooter(app, left, size.y);
  drawProgressSummary(app, columnWindow, size.y);
  drawDiscCheckStatus(app, columnWindow, size.y);
  drawRefusalNotice(app, columnWindow, size.y);
  setLayoutPart(LayoutPart::card);
  handlePageKeys(app);

  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(28.0f * s, 24.0f * s));
  drawQuitDialog(app);
  drawRemoveTexturesDialog(app);
  drawWhatsNewDialog(app);
  drawShellFailureDialog();
  drawDiscListDialog(app);
  ImGui::PopStyleVar();

  endFocusFrame();
  endTraceFrame();
  ImGui::End();
}

}  // namespace scf
