#include "ui/dialogs/shell_failure_dialog.h"

#include <algorithm>
#include <optional>
#include <string>

#include "imgui.h"
#include "platform/shell.h"
#include "release/tr.h"
#include "ui/nav_keys.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/copy_button.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

namespace {

constexpr const char* kPopup = "##shell-failure";
// The dialog's own state; the UI thread's alone.
struct ShellFailureLocals {
  // The failure on screen.
  std::optional<ShellFailure> shown;
  // When its copy button was last pressed (the GUI's clock); it says "Copied" for two seconds.
  double copiedAt = -10.0;
};

// A web address is an address to the user, not a path.
bool isWebAddress(const std::string& target) {
  return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0;
}

ShellFailureLocals locals;

}  // namespace

void drawShellFailureDialog() {
  const float s = uiScale;
  if (!locals.shown) {
    locals.shown = takeShellFailure();
    if (!locals.shown) return;
    locals.copiedAt = -10.0;
    ImGui::OpenPopup(kPopup);
  }
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float width = std::min(720.0f * s, display.x - 80.0f * s);
  ImGui::SetNextWindowPos(ImVec2(display.x / 2.0f, display.y / 2.0f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
  if (!ImGui::BeginPopupModal(kPopup, nullptr,
                              ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
    locals.shown.reset();
    return;
  }
  heading(tr("The desktop could not open this."), colBad);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 56.0f * s);
  paragraph(locals.shown->target.c_str(), 17.0f, colText);
  paragraph(locals.shown->reason.c_str(), 15.0f, colMuted);
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0.0f, 8.0f * s));
  // The path or address can still be opened by hand: it is one click away from the clipboard.
  const char* copyLabel = isWebAddress(locals.shown->target) ? tr("Copy the address###shell-copy")
                                                             : tr("Copy the path###shell-copy");
  if (copyButton(copyLabel, tr("Copied###shell-copy"), 44.0f * s, 18.0f, ImGui::GetTime(),
                 locals.copiedAt)) {
    ImGui::SetClipboardText(locals.shown->target.c_str());
  }
  ImGui::SameLine(0.0f, 12.0f * s);
  const bool close = button(tr("Close##shell-failure"), ImVec2(160.0f * s, 44.0f * s),
                            ButtonStyle::secondary, true, 18.0f);
  ImGui::SetItemDefaultFocus();
  if (close || backPressed()) {
    ImGui::CloseCurrentPopup();
    locals.shown.reset();
  }
  ImGui::EndPopup();
}

}  // namespace scf
