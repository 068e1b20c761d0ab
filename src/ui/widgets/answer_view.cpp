#include "ui/widgets/answer_view.h"

#include <algorithm>

#include "imgui_internal.h"
#include "ui/layout_record.h"

namespace scf {

float answerTop() {
  return ImGui::GetCursorScreenPos().y;
}

void answerDrawn(float top, bool fresh) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 last = ImGui::GetItemRectMax();
  const ImRect answer(window->InnerRect.Min.x, top, window->InnerRect.Max.x, std::max(top, last.y));
  recordLayout(kAnswerRecord, answer.Min, answer.Max);
  if (!fresh) return;
  // The answer's top edge wins when it is taller than the view: its first line says what happened.
  ImGui::ScrollToRect(window, answer, ImGuiScrollFlags_KeepVisibleEdgeY);
}

}  // namespace scf
