/*
 * Draws the Play tab's disc section. It shows the disc line, build advice and a low-space warning,
 * then either a way to select a disc again when the file has moved, or the Prepare/Continue
 * button. The chooser error and the disc verdict appear in their places below.
 */
#include "ui/screens/play_disc_section.h"

#include <cstdio>

#include "app/app.h"
#include "app/build_actions.h"
#include "app/disc_actions.h"
#include "imgui.h"
#include "prepare/build_run.h"
#include "prepare/disc_check.h"
#include "release/tr.h"
#include "ui/nav_focus.h"
#include "ui/palette.h"
#include "ui/screens/choose_error.h"
#include "ui/screens/disc_verdict.h"
#include "ui/screens/find_discs_button.h"
#include "ui/widgets/button.h"
#include "ui/widgets/file_name.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/notice_box.h"
#include "ui/widgets/task_control.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

// Converts bytes to binary gigabytes (2^30 bytes). A warning is returned only strictly between 0
// and 5. For example, 3 GiB gives "Only 3.0 GB free"; zero (unknown) or 5 GiB and more give an
// empty string.
std::string lowSpaceWarning(std::uint64_t freeBytes) {
  const double gib = static_cast<double>(freeBytes) / 1073741824.0;
  if (!(gib > 0.0 && gib < 5.0)) return {};
  char text[128];
  std::snprintf(text, sizeof text, tr("Only %.1f GB free on this drive."), gib);
  return text;
}

void drawDiscSection(App& app, float contentWidth, std::uint64_t freeBytes) {
  const float s = uiScale;
  const bool pending = app.settings.buildPending;
  const std::string& disc = app.settings.disc;

  heading(pending ? tr("Preparing was stopped") : tr("Your disc is ready"), colText);
  const std::string discLine =
      std::string(tr("USA disc (SXUS-90210)")) + "  ·  " + fileNameOf(disc);
  label(discLine.c_str(), 17.0f, colGood);
  gap(4.0f);
  // After a stop in this run the status line below says it already.
  const bool stoppedNow = pending && app.build.status == BuildRun::Status::stopped;
  if (!stoppedNow) {
    paragraph(pending ? tr("It continues where it left off.")
                      : tr("The game is built once, from your disc. It takes a few minutes and "
                           "about 10 GB of free space."),
              19.0f, colText, 0.92f);
  }
  const std::string warning = lowSpaceWarning(freeBytes);
  if (!warning.empty()) label(warning.c_str(), 17.0f, colWarn);
  gap(10.0f);

  // A moved or deleted image replaces the build button with reselect buttons, so a build is never
  // started from a missing file.
  if (!app.files.discExists) {
    noticeBox(tr("The disc image is no longer where it was. Select it again."), disc.c_str(),
              colWarn, contentWidth);
    gap(8.0f);
    if (taskButton(app, TaskKind::discCheck, tr("Select your disc image…"), ImVec2(0.0f, 56.0f * s),
                   ButtonStyle::primary, true, 20.0f)) {
      chooseDisc(app);
    }
    mainAction();
    findDiscImagesButton(app, 56.0f, 19.0f);
    drawChooseError(app);
  } else {
    // The same task button serves a fresh build and a stopped one. Only the label changes with
    // buildPending.
    if (taskButton(app, TaskKind::build,
                   pending ? tr("Continue preparing") : tr("Prepare the game"),
                   ImVec2(300.0f * s, 64.0f * s), ButtonStyle::primary, true, 24.0f)) {
      startBuild(app);
    }
    mainAction();
  }

  // Drawn in both branches, so a verdict from a reselect still shows under the buttons.
  drawDiscVerdict(app, contentWidth);
}

}  // namespace scf
