#pragma once

#include <string>

namespace scf {

struct App;

// The window's title: during a build it leads with the build's percentage, so that a launcher
// out of sight still tells its progress in the task bar.
std::string windowTitle(const App& app);

}  // namespace scf
