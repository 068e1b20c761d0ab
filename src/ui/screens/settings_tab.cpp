/*
 * Lays out the Settings tab: a heading and a note, then two columns, with the video section on the
 * left and the texture panel on the right at half the width. The launcher switches go below
 * whichever column is taller. The left column is drawn first so its bottom can be read before the
 * cursor jumps back up.
 */
#include "ui/screens/settings_tab.h"

#include <algorithm>

#include "app/app.h"
#include "imgui.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/screens/enhance_panel.h"
#include "ui/screens/launcher_switches.h"
#include "ui/screens/video_section.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

void drawSettingsTab(App& app, float contentWidth) {
  const float s = uiScale;
  heading(tr("Settings"), colText);
  gap(2.0f);
  paragraph(tr("Controls, video and cheats are in the game: press F2 while playing. Here, the "
               "window the game opens with."),
            18.0f, colMuted);
  gap(10.0f);

  const ImVec2 columns = ImGui::GetCursorPos();
  drawVideoSection(app, desktopWidth(), desktopHeight());

  // The texture panel beside it; whichever column is taller decides where the rest goes.
  const float half = contentWidth / 2.0f;
  // The left column's bottom, read right after the video section.
  const float leftBottom = ImGui::GetCursorPosY();
  ImGui::SetCursorPos(ImVec2(columns.x + half + 12.0f * s, columns.y));
  ImGui::BeginGroup();
  drawEnhancePanel(app, half - 12.0f * s);
  ImGui::EndGroup();
  // The group's bottom is in screen space. Subtracting the window's position and adding the scroll
  // turns it into the window-local space that GetCursorPosY uses.
  const float rightBottom =
      ImGui::GetItemRectMax().y - ImGui::GetWindowPos().y + ImGui::GetScrollY();
  // The max keeps the switches clear of both columns.
  ImGui::SetCursorPos(ImVec2(columns.x, std::max(leftBottom, rightBottom)));

  gap(8.0f);
  drawLauncherSwitches(app);
}

}  // namespace scf
