/*
 * Gives the main window read-only answers about the build run, its progress fraction and whether
 * the update check found an update.
 */
#include "ui/screens/task_status.h"

#include "app/app.h"
#include "prepare/build_run.h"

namespace scf {

bool buildInProgress(const App& app) {
  return app.build.running();
}

double buildFraction(const App& app) {
  return app.progress.fraction();
}

bool updateAvailable(App& app) {
  return app.updateCheck.view().state == kUpdateAvailable;
}

}  // namespace scf
