/*
 * Starts a support package save from the App's own inputs and, on each turn, logs how a finished
 * save ended.
 */
#include "app/support_actions.h"

#include "app/app.h"
#include "release/launcher_log.h"
#include "release/message.h"

namespace scf {

void saveSupportPackage(App& app) {
  if (app.support.state() == SupportSave::State::saving) return;
  logEvent("support package: saving");
  app.support.start(supportInputs(app, app.graphics));
}

void supportTurn(App& app) {
  // poll is true only on the turn the worker's result is taken, so each save is logged exactly
  // once.
  if (!app.support.poll()) return;
  if (app.support.state() == SupportSave::State::saved) {
    logEvent("support package saved: " + app.support.path());
  } else {
    logEvent("support package failed: " + say(app.support.error()));
  }
}

}  // namespace scf
