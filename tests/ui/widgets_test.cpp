/*
 * Tests the launcher's widgets in a headless ImGui, once at UI scale 1 and once at 1.5. Each test
 * makes widget calls inside `gui->frame` or `gui->click`. It then reads the item rectangle or the
 * vertices the call added to the draw list, and checks sizes, clicks and colours. Margins given in
 * points are multiplied by `s()` before they are compared, while font sizes are passed to the
 * widgets as they stand. Every test also fails if the headless GUI logged any error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "headless_gui.h"
#include "imgui_internal.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/widgets/action_row.h"
#include "ui/widgets/button.h"
#include "ui/widgets/notice_box.h"
#include "ui/widgets/pill.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

class Widgets : public testing::TestWithParam<float> {
 protected:
  void TearDown() override {
    // The streamed message is evaluated only when the expectation fails, so `front()` is only
    // reached when the error list is not empty.
    if (gui) EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
  }
  // The scale under test; a margin of N points is N * s() pixels, e.g. 44 points become 66 at
  // scale 1.5.
  float s() const { return GetParam(); }
  std::unique_ptr<HeadlessGui> gui = std::make_unique<HeadlessGui>(GetParam());
};

// The expected size is the measured label plus fixed margins, e.g. "Stop" at 20 gets 44 x 22
// points, which is 66 x 33 pixels at scale 1.5.
TEST_P(Widgets, AutomaticButtonSizeIsTheTextPlusItsMargins) {
  struct Case {
    ButtonStyle style;
    const char* label;
    const char* shown;
    float font;
    ImVec2 extra;  // points
  };
  const Case cases[] = {
      {ButtonStyle::primary, "Select your disc image…", "Select your disc image…", 21.0f, {44, 22}},
      {ButtonStyle::secondary, "What's new##x", "What's new", 20.0f, {44, 22}},
      {ButtonStyle::danger, "Stop", "Stop", 20.0f, {44, 22}},
      {ButtonStyle::link, "Portlog ›##site", "Portlog ›", 16.0f, {4, 4}},
  };
  gui->frame([&] {
    for (const Case& c : cases) {
      const ImVec2 text = measureSpaced(c.shown, c.font, 0.0f);
      // A zero size asks the button to size itself from its label.
      button(c.label, ImVec2(0.0f, 0.0f), c.style, true, c.font);
      const ImVec2 size = ImGui::GetItemRectSize();
      EXPECT_FLOAT_EQ(size.x, text.x + c.extra.x * s()) << c.label;
      EXPECT_FLOAT_EQ(size.y, text.y + c.extra.y * s()) << c.label;
    }
    // A given width is kept exactly and is not scaled; the height is still worked out from the
    // text.
    button("Fixed", ImVec2(300.0f, 0.0f), ButtonStyle::primary, true, 24.0f);
    EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 300.0f);
    EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, measureSpaced("Fixed", 24.0f, 0.0f).y + 22 * s());
  });
}

TEST_P(Widgets, DisabledButtonsNeverReportAClick) {
  for (ButtonStyle style : {ButtonStyle::primary, ButtonStyle::secondary, ButtonStyle::link}) {
    for (bool enabled : {true, false}) {
      int clicks = 0;
      // The click point (50, 20 points) lies inside the 200 x 48 point button placed at the window
      // origin, so only the enabled flag decides the result.
      gui->click(ImVec2(50.0f * s(), 20.0f * s()), [&] {
        ImGui::SetCursorPos(ImVec2(0.0f, 0.0f));
        if (button("Play##play", ImVec2(200.0f * s(), 48.0f * s()), style, enabled, 20.0f)) {
          ++clicks;
        }
      });
      EXPECT_EQ(clicks, enabled ? 1 : 0) << static_cast<int>(style) << " enabled " << enabled;
    }
  }
}

TEST_P(Widgets, DisabledPrimaryButtonIsGreyedSeeThroughAndLosesItsGlow) {
  gui->sharpEdges();
  for (bool enabled : {true, false}) {
    gui->frame([&] {
      ImGui::SetCursorPos(ImVec2(100.0f, 100.0f));
      // Only the vertices this button appended are examined, so other items in the window cannot
      // match the colour tests.
      const auto vertices = verticesAddedBy(ImGui::GetWindowDrawList(), [&] {
        button("Play##play", ImVec2(300.0f, 84.0f), ButtonStyle::primary, enabled, 34.0f);
      });
      const ImVec2 min = ImGui::GetItemRectMin();
      const ImVec2 max = ImGui::GetItemRectMax();
      int outside = 0;
      int opaqueBody = 0;
      int fadedText = 0;
      for (const ImDrawVert& v : vertices) {
        // The border's stroke may stray a fraction of a pixel; the nearest glow layer is 2.5 points
        // out.
        if (v.pos.x < min.x - 1.0f || v.pos.y < min.y - 1.0f || v.pos.x > max.x + 1.0f ||
            v.pos.y > max.y + 1.0f) {
          ++outside;
        }
        // An opaque vertex counts as body unless its RGB is the label colour, so opaque text alone
        // does not count.
        if ((v.col >> IM_COL32_A_SHIFT) == 255 && (v.col & 0xFFFFFF) != IM_COL32(5, 11, 38, 0)) {
          ++opaqueBody;
        }
        // The label in this exact colour with alpha 102 is expected to appear only when the button
        // is disabled.
        if (v.col == IM_COL32(5, 11, 38, 102)) ++fadedText;
      }
      EXPECT_EQ(outside > 0, enabled) << "the glow reaches outside the button only when enabled";
      // A button that cannot be pressed must not look like one that can.
      EXPECT_EQ(opaqueBody > 0, enabled) << "the gradient body is opaque only when enabled";
      EXPECT_EQ(fadedText > 0, !enabled);
      ImVec2 bmin, bmax;
      // The border is looked up by its exact colour: alpha 0.55 when enabled and 0.22 when
      // disabled.
      EXPECT_TRUE(
          boundsOfColour(vertices, withAlpha(0xDBE7FF, enabled ? 0.55f : 0.22f), bmin, bmax))
          << "border alpha";
    });
  }
}

TEST_P(Widgets, PillIsItsTextPlusThirtyByFourteenPoints) {
  gui->frame([&] {
    for (bool selected : {false, true}) {
      // Both states must give the same size, so selecting a pill never shifts the pills that
      // follow it.
      pill("Réglages##tab1", selected, 17.0f);
      const ImVec2 text = measureSpaced("Réglages", 17.0f, 0.0f);
      EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, text.x + 30.0f * s());
      EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, text.y + 14.0f * s());
    }
  });
  int clicks = 0;
  gui->click(ImVec2(10.0f * s(), 10.0f * s()), [&] {
    ImGui::SetCursorPos(ImVec2(0.0f, 0.0f));
    // The click at 10 points lands inside this pill, which gets false as its fourth argument; it
    // must not report a click.
    if (pill("Off##p", false, 18.0f, false)) ++clicks;
  });
  EXPECT_EQ(clicks, 0);
}

// The fill is the only opaque shape of a bar, and the shimmer the only white one.
struct BarShapes {
  // Number of vertices the bar added in its frame.
  int vertices = 0;
  // True once any opaque vertex has been seen; until then fillMin and fillMax hold nothing.
  bool hasFill = false;
  ImVec2 fillMin, fillMax;
  bool hasShimmer = false;
  // Stays true only if every vertex has one of the two track colours.
  bool onlyTrack = true;
};

// Draws one bar at (40, 40) in a frame of its own and sorts its vertices. The bounds of the opaque
// vertices give the fill, a pure white RGB at any alpha marks the shimmer, and any colour other
// than the track's clears onlyTrack.
BarShapes drawBar(HeadlessGui& gui, float fraction, ImVec2 size, double time) {
  BarShapes shapes;
  gui.frame([&] {
    ImGui::SetCursorPos(ImVec2(40.0f, 40.0f));
    const auto vertices =
        verticesAddedBy(ImGui::GetWindowDrawList(), [&] { progressBar(fraction, size, time); });
    shapes.vertices = static_cast<int>(vertices.size());
    for (const ImDrawVert& v : vertices) {
      const ImU32 rgb = v.col & 0x00FFFFFF;
      if ((v.col >> IM_COL32_A_SHIFT) == 255) {
        // The first opaque vertex seeds both bounds; later ones widen them.
        shapes.fillMin = shapes.hasFill ? ImMin(shapes.fillMin, v.pos) : v.pos;
        shapes.fillMax = shapes.hasFill ? ImMax(shapes.fillMax, v.pos) : v.pos;
        shapes.hasFill = true;
      }
      if (rgb == IM_COL32(255, 255, 255, 0)) shapes.hasShimmer = true;
      if (v.col != withAlphaByte(colNavy, 90) && v.col != withAlphaByte(0x8CAAFF, 46)) {
        shapes.onlyTrack = false;
      }
    }
  });
  return shapes;
}

TEST_P(Widgets, ProgressBarFillAndShimmer) {
  gui->sharpEdges();
  // These sizes are in pixels and are not scaled, so the widths below hold at both scales.
  const ImVec2 size(300.0f, 18.0f);

  const BarShapes empty = drawBar(*gui, 0.0f, size, 1.0);
  EXPECT_TRUE(empty.onlyTrack);
  EXPECT_FALSE(empty.hasFill);
  // A negative fraction is treated like zero: only the track is drawn.
  EXPECT_TRUE(drawBar(*gui, -0.5f, size, 1.0).onlyTrack);

  const BarShapes dot = drawBar(*gui, 0.01f, size, 1.0);
  ASSERT_TRUE(dot.hasFill);
  // 1% of 300 would be 3 pixels, but the fill is drawn as a dot as wide as the bar is tall, 18.
  EXPECT_NEAR(dot.fillMax.x - dot.fillMin.x, 18.0f, 0.01f) << "a round dot as wide as the bar";
  EXPECT_NEAR(dot.fillMax.y - dot.fillMin.y, 18.0f, 0.01f);

  const BarShapes half = drawBar(*gui, 0.5f, size, 0.3);
  // Half of a 300 pixel track is a 150 pixel fill.
  EXPECT_NEAR(half.fillMax.x - half.fillMin.x, 150.0f, 0.01f);
  EXPECT_TRUE(half.hasShimmer);

  const BarShapes full = drawBar(*gui, 1.0f, size, 0.3);
  EXPECT_NEAR(full.fillMax.x - full.fillMin.x, 300.0f, 0.01f);
  EXPECT_FALSE(full.hasShimmer) << "a finished bar does not shimmer";
  // A fraction of 7 is held to the full 300 pixels and draws no shimmer, like a full bar.
  const BarShapes over = drawBar(*gui, 7.0f, size, 0.3);
  EXPECT_NEAR(over.fillMax.x - over.fillMin.x, 300.0f, 0.01f);
  EXPECT_FALSE(over.hasShimmer);

  // On a 10 pixel track the 18 pixel dot would overflow, so its width is expected to stay at 10 or
  // less.
  const BarShapes stubby = drawBar(*gui, 0.01f, ImVec2(10.0f, 18.0f), 0.3);
  EXPECT_LE(stubby.fillMax.x - stubby.fillMin.x, 10.01f) << "the dot stays inside its track";
}

TEST_P(Widgets, ProgressBarColourDoesNotDependOnTheFraction) {
  gui->sharpEdges();
  // The colour at the dot's left edge is the same whatever part is filled.
  auto leftColour = [&](float fraction) {
    ImU32 colour = 0;
    gui->frame([&] {
      ImGui::SetCursorPos(ImVec2(40.0f, 40.0f));
      const auto vertices = verticesAddedBy(
          ImGui::GetWindowDrawList(), [&] { progressBar(fraction, ImVec2(300.0f, 18.0f), 0.0); });
      // Starts past any on-screen x, so the first opaque vertex always replaces it.
      float leftmost = 1e9f;
      for (const ImDrawVert& v : vertices) {
        // The opaque vertex furthest left keeps its colour; comparing fractions 0.2 and 0.9 checks
        // that the fill's colour at its left edge does not follow the fraction.
        if ((v.col >> IM_COL32_A_SHIFT) == 255 && v.pos.x < leftmost) {
          leftmost = v.pos.x;
          colour = v.col;
        }
      }
    });
    return colour;
  };
  EXPECT_EQ(leftColour(0.2f), leftColour(0.9f));
}

TEST_P(Widgets, NoticeBoxReservesItsTitleAndDetail) {
  const float width = 500.0f * s();
  const char* title = "The disc image is no longer where it was. Select it again, please, now.";
  const char* detail = "/home/player/Discs/Scrapfury (USA).iso";
  gui->frame([&] {
    // Both texts wrap at the box width less 36 points of padding.
    const float wrap = width - 36.0f * s();
    const float titleHeight = uiFont->CalcTextSizeA(19.0f * s(), FLT_MAX, wrap, title).y;
    const float detailHeight = monoFont->CalcTextSizeA(15.0f * s(), FLT_MAX, wrap, detail).y;
    // Checks that the title takes more than one line, so the height below is tested for wrapped
    // text.
    EXPECT_GT(titleHeight, 19.0f * s() * 1.5f) << "the title wraps at this width";

    noticeBox(title, "", colBad, width);
    EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, width);
    // Without a detail, the height is 24 points of padding plus the wrapped title.
    EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, 24.0f * s() + titleHeight);
    noticeBox(title, detail, colWarn, width);
    // A detail adds a 6 point gap and its own wrapped height in the mono font at 15 points.
    EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y,
                    24.0f * s() + titleHeight + 6.0f * s() + detailHeight);
  });
}

TEST_P(Widgets, ActionRowIsAsTallAsItsButtonOrItsDescription) {
  gui->frame([&] {
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float top = ImGui::GetCursorPosY();
    actionRow("Rebuild", "Short.", true, 270.0f * s(), 900.0f * s());
    // The row's height is read from how far it moved the cursor, which includes the item spacing
    // after it.
    const float shortRow = ImGui::GetCursorPosY() - top;
    EXPECT_FLOAT_EQ(shortRow, 42.0f * s() + spacing) << "a one-line description";

    std::string longText;
    // Twelve copies of the sentence make a description that must wrap onto several lines.
    for (int i = 0; i < 12; ++i)
      longText += "After an update: builds the game again. ";
    const float next = ImGui::GetCursorPosY();
    actionRow("Rebuild##2", longText.c_str(), true, 270.0f * s(), 900.0f * s());
    // The long row must exceed the short one by more than 17 points, so its height comes from the
    // wrapped text rather than from the 42 point button.
    EXPECT_GT(ImGui::GetCursorPosY() - next, shortRow + 17.0f * s())
        << "a wrapped description makes the row taller";
  });
}

// Each test runs once unscaled and once at 1.5.
INSTANTIATE_TEST_SUITE_P(Scales, Widgets, testing::Values(1.0f, 1.5f));

}  // namespace
}  // namespace scf
