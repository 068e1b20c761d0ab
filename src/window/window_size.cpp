/*
 * Turns a base size, a requested or display scale and the desktop mode into a UI scale and client
 * size, clamps a wished minimum size to that plan, and finds the origin that centres a window on
 * an area.
 */
#include "window/window_size.h"

#include <algorithm>

namespace scf {

WindowPlan planWindow(int baseWidth, int baseHeight, float requestedScale, float contentScale,
                      bool haveMode, int modeWidth, int modeHeight) {
  WindowPlan plan;
  // A positive requested scale wins over the content scale; when neither is positive the window
  // opens at scale 1 and its base size, cut only to the mode.
  float s = requestedScale > 0.0f ? requestedScale : contentScale;
  const int availWidth = modeWidth - 40;
  const int availHeight = modeHeight - 80;
  if (s > 0.0f) {
    s = std::clamp(s, 1.0f, 3.0f);
    if (haveMode && s > 1.0f) {
      const float fit = std::min(static_cast<float>(availHeight) / static_cast<float>(baseHeight),
                                 static_cast<float>(availWidth) / static_cast<float>(baseWidth));
      // Example: base 800x600 on a 1920x1080 mode at scale 3 gives fit min(1000/600, 1880/800) ≈
      // 1.67, so the width becomes 1333; a fit of 0.5 or less keeps the scale and leaves the cut
      // below to shrink the size.
      if (fit > 0.5f && s > fit) s = fit > 1.0f ? fit : 1.0f;
    }
    plan.width = static_cast<int>(static_cast<float>(baseWidth) * s);
    plan.height = static_cast<int>(static_cast<float>(baseHeight) * s);
    if (haveMode) {
      plan.width = std::min(plan.width, availWidth);
      plan.height = std::min(plan.height, availHeight);
    }
  } else {
    s = 1.0f;
    plan.width = haveMode ? std::min(baseWidth, availWidth) : baseWidth;
    plan.height = haveMode ? std::min(baseHeight, availHeight) : baseHeight;
  }
  plan.scale = s;
  return plan;
}

WindowPlan clampMinimumSize(const WindowPlan& plan, int wishedWidth, int wishedHeight) {
  WindowPlan minimum = plan;
  minimum.width = std::min(wishedWidth, plan.width);
  minimum.height = std::min(wishedHeight, plan.height);
  return minimum;
}

WindowOrigin centredOrigin(int areaX, int areaY, int areaWidth, int areaHeight, int width,
                           int height) {
  // A negative gap becomes 0, so a window wider or taller than the area starts at the area's own
  // corner.
  return {areaX + std::max(0, (areaWidth - width) / 2),
          areaY + std::max(0, (areaHeight - height) / 2)};
}

}  // namespace scf
