/*
 * Draws a selectable rounded pill around a label and returns whether it was clicked. Interaction
 * comes from invisibleItem. A selected pill gets a violet glow, fill and border with full text
 * colour; an unselected one gets a navy fill only while hovered or focused. Disabled pills are
 * drawn at 40% alpha, and a focused one gets the focus ring.
 */
#include "ui/widgets/pill.h"

#include "imgui_internal.h"
#include "ui/fonts.h"
#include "ui/layout_record.h"
#include "ui/palette.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/widget_state.h"
#include "window/window.h"

namespace scf {

bool pill(const char* label, bool selected, float fontPt, bool enabled) {
  ImFont* font = textFont();
  const float px = fontPt * uiScale;
  const char* textEnd = ImGui::FindRenderedTextEnd(label);
  const ImVec2 textSize = font->CalcTextSizeA(px, FLT_MAX, 0.0f, label, textEnd);
  // The padding is 15pt left and right and 7pt above and below the label.
  const ImVec2 size(textSize.x + 30.0f * uiScale, textSize.y + 14.0f * uiScale);

  const ItemState item = invisibleItem(label, size, enabled);
  recordLayout(label, item.min, item.max);
  const float f = enabled ? 1.0f : 0.4f;
  const int textAlpha = enabled ? 255 : 102;
  // Half the height makes both ends fully round.
  const float radius = size.y / 2.0f;

  ImDrawList* dl = ImGui::GetWindowDrawList();
  std::uint32_t ink = colMuted;
  if (selected) {
    glowLayers(dl, item.min, item.max, colViolet, 0.042f, radius);
    dl->AddRectFilled(item.min, item.max, withAlpha(colViolet, 0.2f * f), radius);
    dl->AddRect(item.min, item.max, withAlpha(colViolet, 0.65f * f), radius, 0, uiScale);
    ink = colText;
  } else if (item.hovered || item.focused) {
    dl->AddRectFilled(item.min, item.max, withAlphaByte(colNavy, 114), radius);
    // Focus without hover keeps the muted ink, so only the pointer brightens an unselected label.
    ink = item.hovered ? colText : colMuted;
  }
  // The label is centred in the pill and raised by one point.
  const ImVec2 textPos(item.min.x + (size.x - textSize.x) / 2.0f,
                       item.min.y + (size.y - textSize.y) / 2.0f - uiScale);
  dl->AddText(font, px, textPos, withAlphaByte(ink, textAlpha), label, textEnd);
  if (item.focused) focusRing(item.min, item.max, radius);
  return item.clicked;
}

}  // namespace scf
