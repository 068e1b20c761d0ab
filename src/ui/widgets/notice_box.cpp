/*
 * Draws a tinted notice box in the colour rgb, with a solid left bar, a wrapped title and an
 * optional muted detail. The detail uses the mono font when one is loaded and the text font
 * otherwise. The height comes from the measured text, and a Dummy then reserves the box and
 * records it under the title.
 */
#include "ui/widgets/notice_box.h"

#include "imgui_internal.h"
#include "ui/fonts.h"
#include "ui/layout_record.h"
#include "ui/palette.h"
#include "window/window.h"

namespace scf {

void noticeBox(const char* title, const char* detail, std::uint32_t rgb, float width) {
  const float s = uiScale;
  // The wrap leaves 18pt on each side, matching the text's 18pt left offset.
  const float wrap = width - 36.0f * s;
  const float titlePx = 19.0f * s;
  const float detailPx = 15.0f * s;
  const bool hasDetail = detail != nullptr && detail[0] != '\0';
  ImFont* titleFont = textFont();
  ImFont* detailFont = monoFont != nullptr ? monoFont : titleFont;

  const float titleHeight = titleFont->CalcTextSizeA(titlePx, FLT_MAX, wrap, title).y;
  const float detailHeight =
      hasDetail ? detailFont->CalcTextSizeA(detailPx, FLT_MAX, wrap, detail).y : 0.0f;
  // 12pt above the title and 12pt below the last line, plus a 6pt gap before the detail.
  float height = 24.0f * s + titleHeight;
  if (hasDetail) height += 6.0f * s + detailHeight;

  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 max(min.x + width, min.y + height);
  const float radius = 12.0f * s;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(min, max, withAlpha(rgb, 0.08f), radius);
  dl->AddRect(min, max, withAlpha(rgb, 0.45f), radius, 0, s);
  // The 4pt bar is rounded only on its left so it follows the box's corners.
  dl->AddRectFilled(min, ImVec2(min.x + 4.0f * s, max.y), withAlpha(rgb, 0.9f), radius,
                    ImDrawFlags_RoundCornersLeft);

  dl->AddText(titleFont, titlePx, ImVec2(min.x + 18.0f * s, min.y + 12.0f * s),
              withAlpha(rgb, 1.0f), title, nullptr, wrap);
  if (hasDetail) {
    dl->AddText(detailFont, detailPx,
                ImVec2(min.x + 18.0f * s, min.y + 12.0f * s + titleHeight + 6.0f * s),
                withAlpha(colMuted, 1.0f), detail, nullptr, wrap);
  }
  // Draw-list calls do not move the cursor or make an item, so the Dummy reserves the box's space.
  ImGui::Dummy(ImVec2(width, height));
  recordLastItem(title);
}

}  // namespace scf
