/*
 * Shows a centred modal that asks whether to stop the running work and quit, opened once each time
 * App::quitAsked is set. Keep going, Escape and the pad's B close it with nothing changed; Stop
 * and quit stops the work at the current time and sets App::quitConfirmed.
 */
#include "ui/dialogs/quit_dialog.h"

#include "app/app.h"
#include "app/quit_request.h"
#include "imgui.h"
#include "platform/clock.h"
#include "release/tr.h"
#include "ui/nav_keys.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

void drawQuitDialog(App& app) {
  const float s = uiScale;
  if (app.quitAsked) {
    ImGui::OpenPopup("##quit");
    // Cleared at once so OpenPopup runs only in the frame the request arrives; the popup then
    // stays open by itself.
    app.quitAsked = false;
  }
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // With ImGuiCond_Always and a 0.5, 0.5 pivot, the dialog's middle is put at the display's middle
  // every frame, even after a resize.
  ImGui::SetNextWindowPos(ImVec2(display.x / 2.0f, display.y / 2.0f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal("##quit", nullptr,
                              ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
    // EndPopup may only be called when BeginPopupModal returned true, so a closed dialog leaves
    // here.
    return;
  }
  // Only WorkAtQuit::enhance gets the texture wording; every other value gets the preparing
  // wording.
  if (workLostByQuit(app) == WorkAtQuit::enhance) {
    heading(tr("Stop making the enhanced textures and quit?"), colText);
    label(tr("Making them again goes on where it stopped."), 18.0f, colMuted);
  } else {
    heading(tr("Stop preparing and quit?"), colText);
    label(tr("It continues from there next time."), 18.0f, colMuted);
  }
  ImGui::Dummy(ImVec2(0.0f, 8.0f * s));
  if (button(tr("Keep going"), ImVec2(200.0f * s, 48.0f * s), ButtonStyle::primary, true, 20.0f)) {
    ImGui::CloseCurrentPopup();
  }
  // Keep going takes the default focus, so Enter or the pad's A on a fresh dialog does not quit.
  ImGui::SetItemDefaultFocus();
  // Escape and the pad's B mean "Keep going" too.
  if (backPressed()) ImGui::CloseCurrentPopup();
  ImGui::SameLine(0.0f, 12.0f * s);
  if (button(tr("Stop and quit"), ImVec2(220.0f * s, 48.0f * s), ButtonStyle::danger, true,
             20.0f)) {
    stopWorkForQuit(app, nowSeconds());
    app.quitConfirmed = true;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace scf
