/*
 * invisibleItem creates a keyboard-navigable invisible button and gathers its click, hover, hold
 * and focus state. glowLayers draws expanding translucent rounded rectangles behind a shape.
 */
#include "ui/widgets/widget_state.h"

#include "imgui_internal.h"
#include "ui/nav_focus.h"
#include "ui/palette.h"
#include "ui/widget_trace.h"
#include "window/window.h"

namespace scf {

ItemState invisibleItem(const char* id, ImVec2 size, bool enabled) {
  ItemState state;
  // The disabled scope wraps only the button; the item queries after it still refer to that
  // button.
  ImGui::BeginDisabled(!enabled);
  const bool pressed = ImGui::InvisibleButton(id, size, ImGuiButtonFlags_EnableNav);
  ImGui::EndDisabled();
  state.min = ImGui::GetItemRectMin();
  state.max = ImGui::GetItemRectMax();
  state.clicked = pressed && enabled;
  state.hovered = ImGui::IsItemHovered();
  state.held = ImGui::IsItemActive();
  // Focus shows only while the keyboard drives the cursor, not after a mouse click.
  state.focused = ImGui::IsItemFocused() && GImGui->NavCursorVisible;
  traceItem(id, state.clicked);
  // Only enabled items are offered focus.
  if (enabled) offerFocus();
  return state;
}

void glowLayers(ImDrawList* drawList, ImVec2 min, ImVec2 max, std::uint32_t rgb, float alphaBase,
                float baseRadius) {
  for (int k = 1; k <= 4; ++k) {
    // The four layers grow by 2.5, 5, 7.5 and 10 pt with alpha alphaBase/k. The corner radius
    // grows by the same amount, so the corners stay concentric.
    const float e = 2.5f * static_cast<float>(k) * uiScale;
    drawList->AddRectFilled(ImVec2(min.x - e, min.y - e), ImVec2(max.x + e, max.y + e),
                            withAlpha(rgb, alphaBase / static_cast<float>(k)), baseRadius + e);
  }
}

}  // namespace scf
