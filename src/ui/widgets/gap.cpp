/*
 * Adds heightPt points of vertical space as one scaled dummy item.
 */
#include "ui/widgets/gap.h"

#include "imgui.h"
#include "window/window.h"

namespace scf {

void gap(float heightPt) {
  ImGui::Dummy(ImVec2(uiScale, heightPt * uiScale));
}

}  // namespace scf
