/*
 * Starts the install that --update-now asked for, once the update check has found one and no task
 * blocks it.
 */
#include "app/update_now.h"

#include "app/app.h"
#include "app/task_table.h"

namespace scf {

void followUpdateNow(App& app) {
  if (!app.updateNow || blockingTask(app, TaskKind::update)) return;
  const UpdateCheckView check = app.updateCheck.view();
  if (check.state != kUpdateAvailable) return;
  app.startUpdate(check.releaseTag, check.latestVersion);
  const TaskState state = app.updateInstall.state();
  // When the start was refused, the flag stays set and the next turn tries again.
  if (app.updateInstall.running() || state == TaskState::failed) app.updateNow = false;
}

}  // namespace scf
