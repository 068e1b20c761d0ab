/*
 * Opens the release and picks the first screen: missing files outrank everything, then a missing
 * disc leads to welcome, and otherwise the main screen shows.
 */
#include "app/resolve_layout.h"

#include "app/app.h"

namespace scf {

void resolveLayout(App& app, const std::string& releaseDir) {
  const MissingPiece missing =
      openRelease(releaseDir, app.layout, app.settings, app.video, app.identity);
  app.missingItem = missing.item;
  app.pythonMissing = missing.python;
  if (!app.missingItem.empty()) {
    app.nav.go(Screen::missingFiles);
  } else if (app.settings.disc.empty()) {
    app.nav.go(Screen::welcome);
  } else {
    app.nav.go(Screen::main);
  }
}

}  // namespace scf
