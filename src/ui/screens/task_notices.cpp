/*
 * Draws two overlays near the main window's bottom-right corner. The first is a disc-check status
 * with a spinner and a Cancel link, shown while a check runs. The second is a box with wrapped
 * warning text, shown when refusalText returns something. Both take their positions from the
 * window size passed in and from the window's screen position. The refusal box uses the foreground
 * draw list, so it sits above the window's content.
 */
#include "ui/screens/task_notices.h"

#include <string>

#include "app/app.h"
#include "app/task_table.h"
#include "imgui.h"
#include "platform/clock.h"
#include "prepare/disc_check.h"
#include "release/tr.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/file_name.h"
#include "ui/widgets/spinner.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

void drawDiscCheckStatus(App& app, float windowWidth, float windowHeight) {
  const DiscCheck& check = app.discCheck;
  // Not shown on the welcome screen, which draws its own checking state.
  if (!check.running() || app.nav.screen() == Screen::welcome) return;
  const float s = uiScale;
  const std::string text =
      std::string(tr("Checking the disc…")) + "  " + fileNameOf(check.checkedImage);
  const char* cancel = tr("Cancel##cancel-check-footer");
  // Measures the link's text without its "##" suffix, because the suffix is not drawn.
  const float cancelWidth = measureSpaced(tr("Cancel"), 16.0f, 0.0f).x;
  const float textWidth = measureSpaced(text.c_str(), 16.0f, 0.0f).x;
  const float right = windowWidth - 44.0f * s;
  const float top = windowHeight - 46.0f * s;
  // The text ends 18*s before the Cancel link, and the link ends 44*s from the right edge. With
  // s=1, a width of 1000, a 50-pixel link and 200-pixel text, right is 956 and textLeft is
  // 956-50-18-200=688.
  const float textLeft = right - cancelWidth - 18.0f * s - textWidth;
  const ImVec2 origin = ImGui::GetWindowPos();
  // The spinner sits 16*s to the left of the text, half-way down the row.
  spinner(ImVec2(origin.x + textLeft - 16.0f * s, origin.y + top + 12.0f * s), 7.0f, app.animTime);
  ImGui::GetWindowDrawList()->AddText(textFont(), 16.0f * s,
                                      ImVec2(origin.x + textLeft, origin.y + top + 4.0f * s),
                                      withAlpha(colAccent, 1.0f), text.c_str());
  // SetCursorPos is window-local, so the window origin is not added here.
  ImGui::SetCursorPos(ImVec2(right - cancelWidth, top));
  if (button(cancel, ImVec2(0.0f, 0.0f), ButtonStyle::link, true, 16.0f))
    app.discCheck.stop(nowSeconds());
}

void drawRefusalNotice(const App& app, float windowWidth, float windowHeight) {
  const std::string text = refusalText(app.refusal);
  if (text.empty()) return;
  const float s = uiScale;
  const float pad = 12.0f * s;
  const float wrap = 420.0f * s;
  ImFont* font = textFont();
  // The box is sized from the text wrapped at 420*s and grows up and to the left from its
  // bottom-right corner.
  const ImVec2 size = font->CalcTextSizeA(16.0f * s, wrap, wrap, text.c_str());
  const ImVec2 origin = ImGui::GetWindowPos();
  // The bottom edge is at 58*s from the window's bottom, which keeps the box 12*s above the
  // disc-check row at 46*s.
  const ImVec2 max(origin.x + windowWidth - 44.0f * s, origin.y + windowHeight - 58.0f * s);
  const ImVec2 min(max.x - size.x - 2.0f * pad, max.y - size.y - 2.0f * pad);
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  dl->AddRectFilled(min, max, withAlpha(colNavy, 0.96f), 8.0f * s);
  dl->AddRect(min, max, withAlpha(colWarn, 0.9f), 8.0f * s, 0, 1.5f * s);
  dl->AddText(font, 16.0f * s, ImVec2(min.x + pad, min.y + pad), withAlpha(colWarn, 1.0f),
              text.c_str(), nullptr, wrap);
}

}  // namespace scf
