/*
 * Draws a rounded progress track as an ImGui item, then a glowing accent-to-violet fill up to the
 * fraction. While the fill is not complete, a soft bright band sweeps along it with time. The
 * track's item space is reserved first, and the fill is drawn on top only when some progress
 * exists.
 */
#include "ui/widgets/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "imgui_internal.h"
#include "ui/layout_record.h"
#include "ui/palette.h"
#include "ui/widgets/widget_state.h"
#include "window/window.h"

namespace scf {

void progressBar(float fraction, ImVec2 size, double time) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  // The item is reserved before drawing, so the layout advances by size. min is read before this
  // call because Dummy moves the cursor.
  ImGui::Dummy(size);
  recordLastItem("progress bar");
  const ImVec2 max(min.x + size.x, min.y + size.y);
  const float half = size.y / 2.0f;

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(min, max, withAlphaByte(colNavy, 90), half);
  dl->AddRect(min, max, withAlphaByte(0x8CAAFF, 46), half, 0, uiScale);

  // Written so that NaN counts as nothing done.
  const float done = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;
  if (done <= 0.0f) return;

  // A small fraction still shows as a round dot, but never past the track's end.
  const float fillRight = std::min(min.x + std::max(size.x * done, size.y), max.x);
  const ImVec2 fillMax(fillRight, max.y);
  glowLayers(dl, min, fillMax, colAccent, 0.063f, half);

  // Only vertices added from this index on are recoloured, so the white fill alone takes the
  // gradient while keeping its alpha.
  const int first = dl->VtxBuffer.Size;
  dl->AddRectFilled(min, fillMax, IM_COL32_WHITE, half);
  // The gradient spans the whole track, not the fill, so a point's colour stays put as the fill
  // grows.
  ImGui::ShadeVertsLinearColorGradientKeepAlpha(dl, first, dl->VtxBuffer.Size, min, max,
                                                withAlpha(colAccent, 1.0f),
                                                withAlpha(colViolet, 1.0f));

  if (done >= 1.0f) return;
  const float band = 40.0f * uiScale;
  // The band runs from fully left of the fill to fully right of it. With uiScale 1 and a 100 px
  // fill, cycle is 180 and x goes from min.x-40 to min.x+140.
  const float cycle = (fillRight - min.x) + 2.0f * band;
  const float x =
      min.x + static_cast<float>(std::fmod(160.0 * uiScale * time, static_cast<double>(cycle))) -
      band;
  const ImU32 clear = IM_COL32(255, 255, 255, 0);
  const ImU32 bright = IM_COL32(255, 255, 255, 60);
  // The clip keeps the sweeping band off the empty part of the track.
  dl->PushClipRect(min, fillMax, true);
  // Two halves meet at x: clear to bright, then bright to clear.
  dl->AddRectFilledMultiColor(ImVec2(x - band, min.y), ImVec2(x, max.y), clear, bright, bright,
                              clear);
  dl->AddRectFilledMultiColor(ImVec2(x, min.y), ImVec2(x + band, max.y), bright, clear, clear,
                              bright);
  dl->PopClipRect();
}

}  // namespace scf
