#include "ui/screens/header.h"

#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "imgui.h"
#include "release/tr.h"
#include "ui/layout_record.h"
#include "ui/palette.h"
#include "ui/screens/language_chooser.h"
#include "ui/widgets/pill.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

const char* tabName(Tab tab) {
  switch (tab) {
    case Tab::play:
      return tr("Play");
    case Tab::settings:
      return tr("Settings");
    case Tab::maintenance:
      break;
  }
  return tr("Maintenance");
}

// The language chooser: alone at the header's right end, or ending at right beside the tabs.
void drawLanguageChooser(App& app, float right, bool besideTabs) {
  const float s = uiScale;
  const float width =
      besideTabs ? languageChooserWidth(16.0f) : std::max(110.0f * s, languageChooserWidth(16.0f));
  ImGui::SetCursorPos(ImVec2(right - width, 30.0f * s));
  languageChooser(app, "lang", 16.0f);
}

// Where the tabs start, counted from the header's right end (drawTabs places them so).
float tabsOnlyWidth() {
  const float s = uiScale;
  float total = 0.0f;
  for (const Tab tab : kTabs)
    total += measureSpaced(tabName(tab), 17.0f, 0.0f).x + 38.0f * s;
  return total;
}

// The width the language pill and the tabs take at the header's right end.
float tabsWidth(const App& app) {
  const float s = uiScale;
  return std::max(110.0f * s, languageChooserWidth(16.0f)) +
         (hasTabs(app.nav.screen()) ? tabsOnlyWidth() + 16.0f * s : 0.0f);
}

void drawTabs(App& app, float right) {
  const float s = uiScale;
  float total = 0.0f;
  for (const Tab tab : kTabs)
    total += measureSpaced(tabName(tab), 17.0f, 0.0f).x + 38.0f * s;
  ImGui::SetCursorPos(ImVec2(right - total, 30.0f * s));
  for (const Tab tab : kTabs) {
    if (tab != kTabs[0]) ImGui::SameLine(0.0f, 8.0f * s);
    char id[64];
    std::snprintf(id, sizeof(id), "%s###tab%d", tabName(tab), static_cast<int>(tab));
    if (pill(id, app.nav.tab() == tab, 17.0f)) app.nav.showTab(tab);
  }
}

void recordText(const char* text, ImVec2 at, ImVec2 size) {
  recordLayout(text, at, ImVec2(at.x + size.x, at.y + size.y));
}

bool compact() {
  return ImGui::GetIO().DisplaySize.y / uiScale < kCompactHeaderBelow;
}

}  // namespace

float headerHeight(float windowHeightPoints) {
  return windowHeightPoints < kCompactHeaderBelow ? 96.0f : 208.0f;
}

void drawHeader(App& app, float left, float width) {
  const float s = uiScale;
  const ImVec2 origin = ImGui::GetWindowPos();
  // Positions from the column's left edge, which is 44 points in from the window's.
  auto at = [&](float x, float y) { return ImVec2(origin.x + left + x - 44.0f * s, origin.y + y); };

  // The language can be changed from every screen: beside the tabs where there are tabs.
  if (hasTabs(app.nav.screen())) {
    drawTabs(app, left + width);
    drawLanguageChooser(app, left + width - tabsOnlyWidth() - 4.0f * s, true);
  } else {
    drawLanguageChooser(app, left + width, false);
  }

  const char* title = "Scrapfury";
  const char* subtitle = tr("PC port — your own disc required");
  if (compact()) {
    // One line: the title, and the subtitle after it while the tabs leave it room.
    const ImVec2 titleSize = measureSpaced(title, 40.0f, 1.0f);
    glowText(at(44.0f * s, 22.0f * s), title, 40.0f, colText, 1.0f, true, 1.0f);
    recordText(title, at(44.0f * s, 22.0f * s), titleSize);
    const ImVec2 subtitleSize = measureSpaced(subtitle, 16.0f, 1.2f);
    const ImVec2 subtitleAt = at(44.0f * s + titleSize.x + 18.0f * s,
                                 22.0f * s + titleSize.y - subtitleSize.y - 6.0f * s);
    if (subtitleAt.x + subtitleSize.x < ImGui::GetWindowPos().x + left + width - tabsWidth(app)) {
      glowText(subtitleAt, subtitle, 16.0f, colMuted, 1.2f, false, 0.0f);
      recordText(subtitle, subtitleAt, subtitleSize);
    }
    return;
  }

  const char* credit = "Zav Udedaved";
  const ImVec2 creditSize = measureSpaced(credit, 24.0f, 5.0f);
  glowText(at(44.0f * s, 26.0f * s), credit, 24.0f, colText, 5.0f, true, 0.9f);
  recordText(credit, at(44.0f * s, 26.0f * s), creditSize);
  const char* makers = "by kestrel404 & Velmont";
  const ImVec2 makersAt = at(44.0f * s, 26.0f * s + creditSize.y + 2.0f * s);
  glowText(makersAt, makers, 14.0f, colMuted, 1.6f, false, 0.0f);
  recordText(makers, makersAt, measureSpaced(makers, 14.0f, 1.6f));

  const ImVec2 titleSize = measureSpaced(title, 52.0f, 1.0f);
  glowText(at(44.0f * s, 100.0f * s), title, 52.0f, colText, 1.0f, true, 1.0f);
  recordText(title, at(44.0f * s, 100.0f * s), titleSize);
  const ImVec2 subtitleAt = at(46.0f * s, 100.0f * s + titleSize.y + 2.0f * s);
  glowText(subtitleAt, subtitle, 19.0f, colMuted, 1.2f, false, 0.0f);
  recordText(subtitle, subtitleAt, measureSpaced(subtitle, 19.0f, 1.2f));
}

}  // namespace scf
