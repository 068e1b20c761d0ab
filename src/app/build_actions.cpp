#include "app/build_actions.h"

#include "app/app.h"
#include "app/settings_store.h"
#include "app/task_table.h"
#include "platform/clock.h"
#include "prepare/failure_record.h"

namespace scf {

void AppBuildHost::saveSettings() {
  storeLauncherSettings(app_);
}

void AppBuildHost::keepFailure() {
  keepBuildFailure(app_.layout, app_.progress, app_.settingsWriter);
}

void startBuild(App& app) {
  startBuild(app, nowSeconds());
}

void startBuild(App& app, double now) {
  if (app.settings.disc.empty() || !mayStart(app, TaskKind::build)) return;
  const bool started = app.build.start(now);
  // The stopped screen lives on the Play tab: a start from another tab must not fail unseen.
  app.nav.go(started ? Screen::preparing : Screen::stopped, Tab::play);
}

void buildEnded(App& app) {
  switch (app.build.state()) {
    case TaskState::succeeded: {
      // The game folder now says which source it was built from: the kit was given this
      // release's source, so that is what the screens say until the file facts' worker has read
      // the record (off this thread: the disk may be slow). The rest of the release's identity
      // (its own files, its change log) is unchanged by a build and not read again.
      ReleaseIdentity& identity = app.identity;
      identity.builtFromCommit = identity.releaseCommit;
      identity.builtFromToRead = true;
      ++identity.builtFromGeneration;
      app.nav.go(Screen::main);
      return;
    }
    case TaskState::cancelled:
      app.nav.go(Screen::main);
      return;
    case TaskState::failed:
      app.nav.go(Screen::stopped);
      return;
    case TaskState::idle:
    case TaskState::running:
    case TaskState::stopping:
      return;
  }
}

bool restoreBuildFailure(App& app) {
  if (!app.settings.buildPending || app.nav.screen() != Screen::main) return false;
  if (!readBuildFailure(app.layout, app.progress)) return false;
  app.progress.resumedFrom = app.settings.pendingBuildPercent / 100.0;
  app.nav.go(Screen::stopped);
  return true;
}

}  // namespace scf
