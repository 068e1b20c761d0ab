/*
 * Finishes or undoes an update that was cut short, before the launcher goes on. The release's
 * installer is driven one step per turn while each turn redraws the background and the recovery
 * sentence.
 */
#include "main/update_recovery.h"

#include "app/app.h"
#include "platform/clock.h"
#include "ui/screens/recovery_screen.h"
#include "ui/widgets/background.h"
#include "update/install_recovery.h"
#include "window/window.h"

namespace scf {

bool recoverInterruptedUpdate(App& app) {
  InstallRecovery::tidy(app.layout);
  // Leftovers are tidied first either way; nothing runs without the release's Python or when no
  // recovery is needed.
  if (app.layout.pythonExe.empty() || !InstallRecovery::needed(app.layout)) return false;
  InstallRecovery recovery;
  recovery.start(app.layout);
  const double t0 = nowSeconds();
  while (recovery.step()) {
    // The recovery is free-standing: a launcher asked to close now leaves it to finish.
    if (pollEvents()) {
      app.quitConfirmed = true;
      break;
    }
    beginFrame();
    drawBackground(nowSeconds() - t0, app.settings.motion);
    drawRecoveryScreen(recovery.sentence());
    endFrame({}, true);
    // Waits at most 0.05 s per turn, so the sentence is redrawn about 20 times a second without a
    // busy loop.
    waitForEvents(0.05);
  }
  if (!recovery.error().empty()) {
    app.updateInstall.recoveredFailure(recovery.error());
  }
  // True even after a close request broke the loop, so the caller still reads the layout again.
  return true;
}

}  // namespace scf
