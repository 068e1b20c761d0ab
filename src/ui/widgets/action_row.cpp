/*
 * Draws one row made of a secondary button with a muted, wrapped description to its right. The row
 * is at least as tall as the button and is recorded under the button's title.
 */
#include "ui/widgets/action_row.h"

#include <algorithm>

#include "imgui.h"
#include "ui/layout_record.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/hint.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

bool actionRow(const char* title, const char* description, bool enabled, float buttonWidth,
               float contentWidth, const char* disabledReason) {
  const float s = uiScale;
  const float rowTop = ImGui::GetCursorPosY();
  const ImVec2 rowMin = ImGui::GetCursorScreenPos();
  const bool clicked =
      button(title, ImVec2(buttonWidth, 42.0f * s), ButtonStyle::secondary, enabled, 18.0f);
  // The hint shows only for a disabled button that has a non-empty reason.
  if (!enabled && disabledReason != nullptr && *disabledReason != '\0') hoverHint(disabledReason);
  ImGui::SameLine(0.0f, 18.0f * s);
  ImGui::SetCursorPosY(rowTop + 9.0f * s);
  // The cursor already sits buttonWidth + 18pt past the row's left edge, so the wrap falls at
  // rowLeft + contentWidth − 2pt.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + contentWidth - buttonWidth - 20.0f * s);
  paragraph(description, 17.0f, colMuted, 1.0f);
  ImGui::PopTextWrapPos();
  // This removes the spacing the paragraph left below itself, and the row never ends above the
  // button's 42pt bottom. For example, a one-line description ending at rowTop + 30pt still leaves
  // the cursor at rowTop + 42pt.
  ImGui::SetCursorPosY(
      std::max(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y, rowTop + 42.0f * s));
  // The empty item makes GetItemRectMax report the row's bottom for the record.
  ImGui::Dummy(ImVec2(1.0f, 0.0f));
  recordLayout(title, rowMin, ImVec2(rowMin.x + contentWidth, ImGui::GetItemRectMax().y));
  return clicked;
}

}  // namespace scf
