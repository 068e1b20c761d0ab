/*
 * Lays out the Play tab from top to bottom: the ready section or the disc section, the build's
 * status line, the rebuild card, the update card and the game failure card. Whether the rebuild
 * card was drawn is passed on to the update card.
 */
#include "ui/screens/play_tab.h"

#include <cstdint>

#include "app/app.h"
#include "game/game_run.h"
#include "prepare/build_run.h"
#include "ui/palette.h"
#include "ui/screens/game_failure_card.h"
#include "ui/screens/play_disc_section.h"
#include "ui/screens/play_ready_section.h"
#include "ui/screens/rebuild_card.h"
#include "ui/screens/update_card.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/text.h"

namespace scf {

namespace {

// A ready game's line is good news; a stopped build's is a warning.
std::uint32_t buildStatusColour(const BuildRun& run) {
  return run.status == BuildRun::Status::stopped ? colWarn : colGood;
}

}  // namespace

void drawPlayTab(App& app, float contentWidth) {
  // A built game with a build still pending counts as not ready, so the disc section is shown.
  const bool ready = app.files.gameBuilt && !app.settings.buildPending;
  if (ready) {
    drawReadySection(app);
  } else {
    drawDiscSection(app, contentWidth, app.files.freeBytes);
  }

  const std::string status = buildStatusLine(app.build);
  if (!status.empty()) {
    gap(10.0f);
    label(status.c_str(), 18.0f, buildStatusColour(app.build));
  }

  // The rebuild card can appear only in the ready state.
  const bool rebuildShown = ready && rebuildCardDue(app);
  if (rebuildShown) drawRebuildCard(app, contentWidth);

  // Passing rebuildShown lets the update card keep its offer back while the rebuild card is on
  // screen.
  drawUpdateCard(app, contentWidth, rebuildShown);

  drawGameFailureCard(app, contentWidth);
}

}  // namespace scf
