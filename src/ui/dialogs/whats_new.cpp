/*
 * Shows the change log of the running version in a centred modal, opened once each time
 * App::showWhatsNew is set. drawNotes turns each entry from gatherNoteEntries into a gap, a violet
 * subheading or a wrapped paragraph, with inline markup removed by stripInline. The notes sit in a
 * fixed-height child window that scrolls when they are longer. Close, Escape and the pad's B close
 * it.
 */
#include "ui/dialogs/whats_new.h"

#include <algorithm>
#include <string>

#include "app/app.h"
#include "imgui.h"
#include "release/tr.h"
#include "ui/dialogs/notes.h"
#include "ui/nav_keys.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

void drawNotes(std::string_view changelog) {
  const float s = uiScale;
  // Each entry is a copy, so its list marker can be rewritten in place.
  for (std::string entry : gatherNoteEntries(changelog)) {
    // An empty entry becomes a small vertical gap.
    if (entry.empty()) {
      ImGui::Dummy(ImVec2(0.0f, 4.0f * s));
      continue;
    }
    // A "### " line is a subheading: its four-character marker is cut off before stripInline, and
    // it gets a gap above it.
    if (entry.size() > 3 && entry.starts_with("### ")) {
      ImGui::Dummy(ImVec2(0.0f, 4.0f * s));
      label(stripInline(std::string_view(entry).substr(4)).c_str(), 19.0f, colViolet);
      continue;
    }
    // A "- " list marker becomes a bullet; the rest of the entry is kept.
    if (entry.starts_with("- ")) entry.replace(0, 2, "• ");
    paragraph(stripInline(entry).c_str(), 17.0f, colText);
  }
}

void drawWhatsNewDialog(App& app) {
  const float s = uiScale;
  if (app.showWhatsNew) {
    ImGui::OpenPopup("##whatsnew");
    app.showWhatsNew = false;
  }
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Example: at scale 1 on a 700-pixel-wide display, width is min(820, 620) = 620; on wide
  // displays it stays 820.
  const float width = std::min(820.0f * s, display.x - 80.0f * s);
  ImGui::SetNextWindowPos(ImVec2(display.x / 2.0f, display.y / 2.0f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
  if (!ImGui::BeginPopupModal("##whatsnew", nullptr,
                              ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
    return;
  }
  const std::string title = std::string(tr("What's new in ")) + app.identity.displayVersion;
  heading(title.c_str(), colText);
  // The change log is written in English only: a player of another language is told so.
  if (language() != "en") {
    label(tr("These notes are written in English only."), 16.0f, colMuted);
  }

  // A window at its minimum size still leaves the notes a few lines.
  const float textHeight = std::max(std::min(420.0f * s, display.y - 260.0f * s), 80.0f * s);
  // The text area is 56 scaled pixels narrower than the dialog, and wrapping stops another 16
  // short of the child's right edge.
  const float textWidth = width - 56.0f * s;
  ImGui::BeginChild("##whatsnew-text", ImVec2(textWidth, textHeight), ImGuiChildFlags_None);
  ImGui::PushTextWrapPos(textWidth - 16.0f * s);
  drawNotes(app.identity.changelogText);
  ImGui::PopTextWrapPos();
  ImGui::EndChild();

  ImGui::Dummy(ImVec2(0.0f, 8.0f * s));
  if (button(tr("Close"), ImVec2(160.0f * s, 44.0f * s), ButtonStyle::primary, true, 20.0f) ||
      backPressed()) {
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace scf
