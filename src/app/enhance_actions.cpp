/*
 * Keeps the enhancePending flag in launcher.ini in step with texture runs, so a making run that
 * never ended by itself is reported as stopped at the next start; switching the pack on or off
 * goes to video.ini instead.
 */
#include "app/enhance_actions.h"

#include "app/app.h"
#include "app/settings_store.h"
#include "app/task_table.h"
#include "enhance/texture_pack.h"
#include "release/message.h"
#include "release/tr.h"

namespace scf {

namespace {

void notePending(App& app, bool pending) {
  // Saves only on a real change, so repeated calls do not rewrite launcher.ini.
  if (app.settings.enhancePending == pending) return;
  app.settings.enhancePending = pending;
  storeLauncherSettings(app);
}

}  // namespace

void startEnhance(App& app, bool remove) {
  if (!mayStart(app, TaskKind::enhance)) return;
  app.enhance.start(app.layout, remove);
  // Checked after start: a start that did not leave the run going marks nothing pending.
  if (!remove && app.enhance.running()) notePending(app, true);
}

void enhanceEnded(App& app) {
  const TaskState state = app.enhance.state();
  if (state == TaskState::succeeded || state == TaskState::failed) notePending(app, false);
}

void restoreEnhanceStop(App& app) {
  if (app.settings.enhancePending && !app.enhance.running() && app.enhance.runResult.empty()) {
    app.enhance.runResult = message(kEnhanceStoppedByUser);
  }
}

void setTexturePackOn(App& app, bool on) {
  setTexturePack(app.video, on);
  storeVideoSettings(app, app.video);
  app.video.loaded = true;
}

}  // namespace scf
