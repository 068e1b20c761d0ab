#include "app/quit_request.h"

#include "app/app.h"

namespace scf {

WorkAtQuit workLostByQuit(const App& app) {
  if (app.build.running()) return WorkAtQuit::build;
  // A removal cannot be stopped and loses nothing: it finishes in a moment.
  if (app.enhance.running() && !app.enhance.removing) return WorkAtQuit::enhance;
  return WorkAtQuit::none;
}

bool answerCloseRequest(App& app) {
  if (workLostByQuit(app) != WorkAtQuit::none) {
    app.quitAsked = true;
    return false;
  }
  return !installerRunning(app);
}

void stopWorkForQuit(App& app, double now) {
  app.build.stop(now);
  if (!app.enhance.removing) app.enhance.stop(now);
}

bool installerRunning(const App& app) {
  return app.updateInstall.running() && app.updateInstall.phase == UpdatePhase::installing;
}

}  // namespace scf
