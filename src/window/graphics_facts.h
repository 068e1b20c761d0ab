#pragma once

#include <string>
#include <vector>

namespace scf {

// What a helper needs to know of the graphics the launcher draws with, read once the window is
// open (on the UI thread, its OpenGL context current).
struct GraphicsFacts {
  std::string videoDriver;  // SDL's video driver: "x11", "wayland", "windows"
  std::string glVendor;
  std::string glRenderer;
  std::string glVersion;
  // Each display: its name, the desktop mode's size in pixels and its content scale.
  std::vector<std::string> displays;
  // The display that holds the window, in the same words.
  std::string windowDisplay;
};

GraphicsFacts graphicsFacts();

}  // namespace scf
