#include "ui/widgets/hint.h"

#include "imgui.h"
#include "window/window.h"

namespace scf {

void hoverHint(const char* text) {
  if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled | ImGuiHoveredFlags_DelayShort) &&
      !ImGui::IsItemFocused()) {
    return;
  }
  // A panel lighter than the card, with an edge: over the card's rows it must read as a note, not
  // as more of the card.
  const float s = uiScale;
  ImGui::PushStyleColor(ImGuiCol_PopupBg, IM_COL32(30, 42, 88, 250));
  ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(140, 165, 235, 150));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f * s, 8.0f * s));
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1.0f);
  ImGui::SetTooltip("%s", text);
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
}

}  // namespace scf
