/*
 * Collects the video driver, the OpenGL vendor, renderer and version strings, and one line per
 * display, for a helper's report.
 */
#include "window/graphics_facts.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>

#include <cstdio>

#include "window/window.h"

namespace scf {

namespace {

using GetStringFn = const GLubyte*(APIENTRY*)(GLenum);

// A missing entry point or a null string from GL gives an empty text.
std::string glText(GetStringFn getString, GLenum name) {
  const GLubyte* text = getString ? getString(name) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

std::string describeDisplay(SDL_DisplayID display) {
  const char* name = SDL_GetDisplayName(display);
  std::string text = name ? name : "display";
  if (const SDL_DisplayMode* mode = SDL_GetDesktopDisplayMode(display)) {
    char size[96];
    // Example: a display without a name at 1920 x 1080 and content scale 1.25 reads "display 1920
    // x 1080, scale 1.25"; without a desktop mode only the name.
    std::snprintf(size, sizeof(size), " %d x %d, scale %.2f", mode->w, mode->h,
                  static_cast<double>(SDL_GetDisplayContentScale(display)));
    text += size;
  }
  return text;
}

}  // namespace

GraphicsFacts graphicsFacts() {
  GraphicsFacts facts;
  if (const char* driver = SDL_GetCurrentVideoDriver()) facts.videoDriver = driver;
  // glGetString is fetched through SDL and called only while a GL context is current; without one
  // the three GL fields stay empty.
  if (SDL_GL_GetCurrentContext()) {
    const auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    facts.glVendor = glText(getString, GL_VENDOR);
    facts.glRenderer = glText(getString, GL_RENDERER);
    facts.glVersion = glText(getString, GL_VERSION);
  }
  int count = 0;
  if (SDL_DisplayID* displays = SDL_GetDisplays(&count)) {
    for (int i = 0; i < count; ++i)
      facts.displays.push_back(describeDisplay(displays[i]));
    SDL_free(displays);
  }
  if (SDL_Window* window = sdlWindow()) {
    if (const SDL_DisplayID display = SDL_GetDisplayForWindow(window))
      facts.windowDisplay = describeDisplay(display);
  }
  return facts;
}

}  // namespace scf
