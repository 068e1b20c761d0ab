/*
 * Draws the first screen: two paragraphs of introduction, then either the disc check in progress
 * or the buttons for choosing a disc image, and in both cases the check's verdict. While a check
 * runs, it shows a spinner, the image's name and a Cancel button that calls discCheck.stop with
 * the current time. Otherwise, "Select your disc image…" calls chooseDisc, and a button to find
 * disc images and any error from the chooser follow.
 */
#include "ui/screens/welcome.h"

#include <string>

#include "app/app.h"
#include "app/disc_actions.h"
#include "imgui.h"
#include "platform/clock.h"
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
#include "ui/widgets/spinner.h"
#include "ui/widgets/task_control.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

void drawWelcome(App& app, float contentWidth) {
  const float s = uiScale;
  const DiscCheck& check = app.discCheck;

  heading(tr("Welcome"), colText);
  gap(4.0f);
  paragraph(tr("This launcher turns your own copy of Scrapfury into a PC game. Nothing from the "
               "game comes with it: the game is built here, on your PC, from your disc."),
            19.0f, colText, 0.92f);
  gap(2.0f);
  paragraph(tr("You need a disc image of the USA release (SXUS-90210): a .iso, or a .bin with its "
               ".cue. The European disc is not supported."),
            19.0f, colMuted);
  gap(10.0f);

  // The branch follows the check's state, so the choose buttons are not drawn while a check runs.
  if (check.running()) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    spinner(ImVec2(at.x + 14.0f * s, at.y + 14.0f * s), 11.0f, app.animTime);
    // The spinner is centred 14*s in with an 11-pixel radius. The text starts 40*s in, just clear
    // of it.
    ImGui::SetCursorScreenPos(ImVec2(at.x + 40.0f * s, at.y + 2.0f * s));
    label(tr("Checking the disc…"), 20.0f, colText);
    label(fileNameOf(check.checkedImage).c_str(), 16.0f, colLabel);
    gap(4.0f);
    if (button(tr("Cancel##cancel-check"), ImVec2(0.0f, 44.0f * s), ButtonStyle::secondary, true,
               18.0f)) {
      app.discCheck.stop(nowSeconds());
    }
    mainAction();
  } else {
    if (taskButton(app, TaskKind::discCheck, tr("Select your disc image…"), ImVec2(0.0f, 56.0f * s),
                   ButtonStyle::primary, true, 21.0f)) {
      chooseDisc(app);
    }
    mainAction();
    findDiscImagesButton(app, 56.0f, 19.0f);
    drawChooseError(app);
  }

  // Drawn in both branches, so a verdict stays visible while a new check runs or a new disc is
  // chosen.
  drawDiscVerdict(app, contentWidth);
}

}  // namespace scf
