/*
 * Draws the card shown after the game failed, but only while gameFailureShown allows it. It shows
 * a title and detail box and advice text, then a row of buttons: open the crash report (only when
 * one exists), open the logs folder, copy the details, and make a support package. The Copy
 * button's "Copied" state is timed through the copiedAt field in locals, against app.animTime.
 */
#include "ui/screens/game_failure_card.h"

#include <string>

#include "app/app.h"
#include "game/game_failure.h"
#include "imgui.h"
#include "platform/shell.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/screens/support_package_row.h"
#include "ui/widgets/button.h"
#include "ui/widgets/copy_button.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/notice_box.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

namespace {

// The card's own state; the UI thread's alone.
struct GameFailureLocals {
  // The animTime of the last "Copy details"; the button reads "Copied" for two seconds after it.
  double copiedAt = -10.0;
};

GameFailureLocals locals;

}  // namespace

void drawGameFailureCard(App& app, float contentWidth) {
  if (!gameFailureShown(app.game)) return;
  const float s = uiScale;
  gap(10.0f);
  const std::string detail = gameFailureDetail(app.game);
  const std::string title = gameFailureTitle(app.game);
  noticeBox(title.c_str(), detail.c_str(), colBad, contentWidth);
  gap(4.0f);
  const std::string advice = gameFailureAdvice(app.game);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + contentWidth);
  paragraph(advice.c_str(), 17.0f, colMuted);
  ImGui::PopTextWrapPos();
  gap(8.0f);
  // Without a crash report the row starts with "Open log", so the SameLine spacing is added only
  // after this button.
  if (!app.game.crashReport.empty()) {
    if (button(tr("Open crash report"), ImVec2(0.0f, 48.0f * s), ButtonStyle::danger, true,
               20.0f)) {
      openInShell(app.game.crashReport);
    }
    ImGui::SameLine(0.0f, 12.0f * s);
  }
  if (button(tr("Open log"), ImVec2(0.0f, 48.0f * s), ButtonStyle::secondary, true, 20.0f)) {
    openInShell(app.layout.userLogsDir);
  }
  ImGui::SameLine(0.0f, 12.0f * s);
  // Both labels share the "###copy-game-details" ID, so the button keeps its identity while its
  // text changes.
  if (copyButton(tr("Copy details###copy-game-details"), tr("Copied###copy-game-details"),
                 48.0f * s, 20.0f, app.animTime, locals.copiedAt)) {
    ImGui::SetClipboardText(gameDetails(app.layout, app.game, app.identity).c_str());
  }
  ImGui::SameLine(0.0f, 12.0f * s);
  // If the support button would not fit in the width left on the line, it starts a new line
  // instead of spilling past the edge.
  if (ImGui::GetContentRegionAvail().x < supportPackageButtonWidth(20.0f)) ImGui::NewLine();
  supportPackageButton(app, 48.0f * s, 20.0f);
  drawSupportPackageAnswer(app, contentWidth);
}

}  // namespace scf
