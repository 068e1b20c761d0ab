/*
 * Fills the whole display with a borderless window that holds one sentence in a notice box, and
 * uses nothing from the App.
 */
#include "ui/screens/recovery_screen.h"

#include <algorithm>

#include "imgui.h"
#include "ui/palette.h"
#include "ui/widgets/notice_box.h"
#include "window/window.h"

namespace scf {

void drawRecoveryScreen(const std::string& sentence) {
  const float s = uiScale;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(size);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                                      ImGuiWindowFlags_NoSavedSettings;
  ImGui::Begin("##recovery", nullptr, kFlags);
  // The width is at most 640*s and leaves an 80*s margin, but is never less than 200*s. With s=1,
  // a 500-pixel display gives 420, and a 250-pixel display gives 200, which overrides the margin.
  const float width = std::max(200.0f * s, std::min(640.0f * s, size.x - 80.0f * s));
  // The box is centred horizontally, and its top sits at 40% of the display's height.
  ImGui::SetCursorPos(ImVec2((size.x - width) * 0.5f, size.y * 0.4f));
  noticeBox(sentence.c_str(), nullptr, colAccent, width);
  ImGui::End();
}

}  // namespace scf
