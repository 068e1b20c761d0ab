/*
 * Keeps the UI scale in step with the display under the window. openWindow records whether the
 * scale may follow and the window's size at scale 1; when pollEvents sees a scale change,
 * followDisplayScale plans the window again by the start-up rule and, on a new scale, rebuilds the
 * style and resizes the window.
 */
#include "window/display_scale.h"

#include <SDL3/SDL.h>

#include <utility>

#include "imgui.h"
#include "window/window.h"
#include "window/window_size.h"

namespace scf {

namespace {

struct Follow {
  bool follows = false;
  int baseWidth = 0;
  int baseHeight = 0;
  std::function<float()> source;
  std::function<void()> applyStyle;
};

Follow follow;

float reportedScale(SDL_Window* window) {
  if (follow.source) return follow.source();
  return SDL_GetWindowDisplayScale(window);
}

}  // namespace

void setScaleFollowsDisplay(bool follows, int baseWidth, int baseHeight) {
  follow.follows = follows;
  follow.baseWidth = baseWidth;
  follow.baseHeight = baseHeight;
}

bool scaleFollowsDisplay() {
  return follow.follows;
}

void setDisplayScaleSource(std::function<float()> source) {
  follow.source = std::move(source);
}

void setStyleAtNewScale(std::function<void()> applyStyle) {
  follow.applyStyle = std::move(applyStyle);
}

bool followDisplayScale() {
  SDL_Window* window = sdlWindow();
  if (!follow.follows || window == nullptr || ImGui::GetCurrentContext() == nullptr) return false;
  const float reported = reportedScale(window);
  // The negated test also turns away NaN from a source.
  if (!(reported > 0.0f)) return false;
  SDL_DisplayID display = SDL_GetDisplayForWindow(window);
  if (display == 0) display = SDL_GetPrimaryDisplay();
  const SDL_DisplayMode* mode = display ? SDL_GetDesktopDisplayMode(display) : nullptr;
  // The same rule as at start: within [1, 3], and fitted to the desktop it is now on.
  const WindowPlan plan = planWindow(follow.baseWidth, follow.baseHeight, 0.0f, reported,
                                     mode != nullptr, mode ? mode->w : 0, mode ? mode->h : 0);
  // An unchanged scale leaves style and size alone, so repeated events for one scale cost nothing.
  if (plan.scale == uiScale) return false;
  uiScale = plan.scale;
  // The style from scratch, as the window's opening sets it, at the new scale.
  ImGui::GetStyle() = ImGuiStyle();
  ImGui::StyleColorsDark();
  // Applied after the defaults, so the program's sizes and colours are not overwritten by them.
  if (follow.applyStyle) follow.applyStyle();
  const WindowPlan minimum =
      clampMinimumSize(plan, static_cast<int>(980 * uiScale), static_cast<int>(700 * uiScale));
  const SDL_WindowFlags flags = SDL_GetWindowFlags(window);
  // A full-screen or maximised window keeps its size and only gets the new minimum. The minimum is
  // cleared first so a shrinking window is not held at the old, larger one.
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) == 0) {
    SDL_SetWindowMinimumSize(window, 0, 0);
    SDL_SetWindowSize(window, plan.width, plan.height);
  }
  SDL_SetWindowMinimumSize(window, minimum.width, minimum.height);
  return true;
}

}  // namespace scf
