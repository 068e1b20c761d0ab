/*
 * Decides when the rebuild card is due and draws it. The card appears after the installed code
 * changed: its release commit differs from the commit the game was built from. drawRebuildCard
 * shows the version, a "Rebuild now" button that calls startBuild and, when a changelog exists, a
 * "What's new" button that only sets app.showWhatsNew.
 */
#include "ui/screens/rebuild_card.h"

#include <string>

#include "app/app.h"
#include "app/build_actions.h"
#include "game/game_run.h"
#include "imgui.h"
#include "prepare/build_run.h"
#include "release/message.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/notice_box.h"
#include "ui/widgets/task_control.h"
#include "window/window.h"

namespace scf {

bool rebuildCardDue(const App& app) {
  const ReleaseIdentity& id = app.identity;
  // An empty releaseCommit never makes the card due. The card is also held back while a build
  // runs, so it never offers a second one.
  return app.files.gameBuilt && !id.releaseCommit.empty() &&
         id.releaseCommit != id.builtFromCommit && !app.build.running();
}

void drawRebuildCard(App& app, float contentWidth) {
  const float s = uiScale;
  const std::string& version = app.identity.releaseVersion;
  std::string title;
  // With no version known, a generic title replaces the version number.
  if (version.empty()) {
    title = tr("New code is installed.");
  } else {
    title = say(message(N_("Version %s is installed."), {literal(version)}));
  }
  gap(12.0f);
  noticeBox(title.c_str(),
            tr("Rebuild the game to play it: only what changed is built again. Your saves and "
               "settings are kept."),
            colWarn, contentWidth);
  gap(6.0f);
  if (taskButton(app, TaskKind::build, tr("Rebuild now"), ImVec2(0.0f, 48.0f * s),
                 ButtonStyle::primary, true, 20.0f)) {
    startBuild(app);
  }
  // The "What's new" button exists only when there is changelog text to show.
  if (!app.identity.changelogText.empty()) {
    ImGui::SameLine(0.0f, 12.0f * s);
    if (button(tr("What's new"), ImVec2(0.0f, 48.0f * s), ButtonStyle::secondary, true, 20.0f)) {
      app.showWhatsNew = true;
    }
  }
}

}  // namespace scf
