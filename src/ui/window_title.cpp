/*
 * Builds the window title. While a build runs, the title leads with the floored percentage, so a
 * fraction of 0.999 shows 99, not 100.
 */
#include "ui/window_title.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "release/message.h"
#include "release/tr.h"

namespace scf {

std::string windowTitle(const App& app) {
  std::string name = "SCF Launcher";
  if (!app.build.running()) return name;
  const int percent =
      static_cast<int>(std::floor(std::clamp(app.progress.fraction(), 0.0, 1.0) * 100.0));
  return say(message(N_("%s%% – %s"), {literal(std::to_string(percent)), literal(name)}));
}

}  // namespace scf
