/*
 * Wraps button so that it shows copiedLabel for two seconds after each press, at the width of the
 * wider label. A press sets copiedAt to now and returns true.
 */
#include "ui/widgets/copy_button.h"

#include <algorithm>

#include "imgui.h"
#include "ui/widgets/button.h"

namespace scf {

bool copyButton(const char* copyLabel, const char* copiedLabel, float height, float fontPt,
                double now, double& copiedAt) {
  const bool copied = now - copiedAt < 2.0;
  const ImVec2 size(std::max(buttonWidth(copyLabel, ButtonStyle::secondary, fontPt),
                             buttonWidth(copiedLabel, ButtonStyle::secondary, fontPt)),
                    height);
  if (!button(copied ? copiedLabel : copyLabel, size, ButtonStyle::secondary, true, fontPt)) {
    return false;
  }
  copiedAt = now;
  return true;
}

}  // namespace scf
