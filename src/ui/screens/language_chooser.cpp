/*
 * Draws a language pill that opens a popup list of every language, each in its own name. Picking
 * one sets the interface language, copies the code into the launcher settings and stores them. The
 * list is placed under the pill and kept inside the display. The id argument keeps the pill and
 * popup IDs of two choosers apart.
 */
#include "ui/screens/language_chooser.h"

#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/settings_store.h"
#include "imgui.h"
#include "release/tr.h"
#include "ui/widgets/pill.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

// If the current code is not in the list, the first language's name is used; this needs
// languages() to be non-empty.
std::string_view currentName() {
  for (const Language& each : languages()) {
    if (each.code == language()) return each.ownName;
  }
  return languages().front().ownName;
}

void choose(App& app, std::string_view code) {
  setLanguage(code);
  // The code is read back from language() rather than taken from the argument, so the stored value
  // is whatever setLanguage actually set.
  app.settings.language = std::string(language());
  storeLauncherSettings(app);
}

}  // namespace

float languageChooserWidth(float fontPt) {
  const std::string name(currentName());
  return measureSpaced(name.c_str(), fontPt, 0.0f).x + 30.0f * uiScale;
}

void languageChooser(App& app, const char* id, float fontPt) {
  const float s = uiScale;
  // "###" keeps the pill's ID fixed while its visible name changes with the language.
  const std::string label = std::string(currentName()) + "###" + id;
  const std::string popup = std::string("##languages-") + id;
  if (pill(label.c_str(), false, fontPt)) ImGui::OpenPopup(popup.c_str());
  const ImVec2 pillMin = ImGui::GetItemRectMin();
  const ImVec2 pillMax = ImGui::GetItemRectMax();

  // The list opens under the pill, kept inside the window.
  float listWidth = 0.0f;
  // The popup width is the widest name plus the pill's 30-point inset, plus the window padding on
  // both sides.
  for (const Language& each : languages()) {
    const std::string name(each.ownName);
    listWidth = std::max(listWidth, measureSpaced(name.c_str(), fontPt, 0.0f).x + 30.0f * s);
  }
  listWidth += 2.0f * ImGui::GetStyle().WindowPadding.x;
  const float displayWidth = ImGui::GetIO().DisplaySize.x;
  // Clamps x into [8s, display width - list width - 8s]. On a display narrower than the list, the
  // outer max wins and the list starts at 8s.
  const float x = std::max(8.0f * s, std::min(pillMin.x, displayWidth - listWidth - 8.0f * s));
  ImGui::SetNextWindowPos(ImVec2(x, pillMax.y + 6.0f * s), ImGuiCond_Always);
  if (!ImGui::BeginPopup(popup.c_str())) return;
  for (const Language& each : languages()) {
    const std::string item = std::string(each.ownName) + "##language-" + std::string(each.code);
    const bool current = each.code == language();
    if (pill(item.c_str(), current, fontPt)) {
      choose(app, each.code);
      ImGui::CloseCurrentPopup();
    }
    // Gamepad or keyboard focus starts on the language in use.
    if (current) ImGui::SetItemDefaultFocus();
  }
  ImGui::EndPopup();
}

}  // namespace scf
