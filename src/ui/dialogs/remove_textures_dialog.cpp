/*
 * Confirms the removal of the enhanced textures in a centred modal. askToRemoveTextures only sets
 * a file-local flag, and the next drawRemoveTexturesDialog call opens the popup. Keep them, Escape
 * and the pad's B close it unchanged; Remove calls startEnhance(app, true).
 */
#include "ui/dialogs/remove_textures_dialog.h"

#include "app/app.h"
#include "app/enhance_actions.h"
#include "imgui.h"
#include "release/tr.h"
#include "ui/nav_keys.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

namespace {

// The panel asked; the dialog opens on the next draw, at the root of the window.
bool asked = false;

}  // namespace

void askToRemoveTextures() {
  asked = true;
}

void drawRemoveTexturesDialog(App& app) {
  const float s = uiScale;
  if (asked) {
    // Opened here, not in askToRemoveTextures, because the popup ID is resolved against the
    // current ID stack, which must match the BeginPopupModal call below.
    ImGui::OpenPopup("##remove-textures");
    asked = false;
  }
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(display.x / 2.0f, display.y / 2.0f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal("##remove-textures", nullptr,
                              ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
    return;
  }
  heading(tr("Remove the enhanced textures?"), colText);
  label(tr("Making them again takes up to an hour."), 18.0f, colMuted);
  ImGui::Dummy(ImVec2(0.0f, 8.0f * s));
  if (button(tr("Keep them"), ImVec2(200.0f * s, 48.0f * s), ButtonStyle::primary, true, 20.0f)) {
    ImGui::CloseCurrentPopup();
  }
  ImGui::SetItemDefaultFocus();
  if (backPressed()) ImGui::CloseCurrentPopup();
  ImGui::SameLine(0.0f, 12.0f * s);
  // The ##confirm suffix gives this button an ID apart from any other Remove label, while only
  // "Remove" is shown.
  if (button(tr("Remove##confirm"), ImVec2(200.0f * s, 48.0f * s), ButtonStyle::danger, true,
             20.0f)) {
    // Removal goes through startEnhance with its second argument true; the popup closes in the
    // same frame.
    startEnhance(app, true);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace scf
