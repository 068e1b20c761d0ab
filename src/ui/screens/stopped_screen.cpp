/*
 * Draws the Play tab after a build failed: the stage where it stopped, how much was prepared,
 * advice with the failure text, and then a row of actions. The actions are Try again, Open log,
 * Copy details, Save a support package and Change disc image. The answers of the support package,
 * the disc chooser and the disc check appear under the row. The only state the screen keeps is the
 * time of the last copy, which resetStoppedScreen puts back to its start value.
 */
#include "ui/screens/stopped_screen.h"

#include <cstdio>

#include "app/app.h"
#include "app/build_actions.h"
#include "app/disc_actions.h"
#include "imgui.h"
#include "platform/file_status.h"
#include "platform/shell.h"
#include "prepare/build_failure.h"
#include "prepare/build_run.h"
#include "prepare/disc_check.h"
#include "release/message.h"
#include "release/tr.h"
#include "ui/nav_focus.h"
#include "ui/palette.h"
#include "ui/screens/choose_error.h"
#include "ui/screens/disc_verdict.h"
#include "ui/screens/support_package_row.h"
#include "ui/widgets/button.h"
#include "ui/widgets/copy_button.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/notice_box.h"
#include "ui/widgets/task_control.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

namespace {

// The stopped screen's own state; the UI thread's alone.
struct StoppedLocals {
  // The animTime of the last "Copy details"; the button reads "Copied" for two seconds after it.
  double copiedAt = -10.0;
};

// Lives at file scope, so copiedAt persists from one frame to the next.
StoppedLocals locals;

}  // namespace

void resetStoppedScreen() {
  locals = StoppedLocals{};
}

std::string stoppedLogTarget(const App& app) {
  const std::string log = stepLogPath(app.layout, app.progress);
  // When the stage's log is missing, Open log opens the logs folder instead.
  return pathExists(log) ? log : app.layout.buildLogsDir;
}

void drawStoppedScreen(App& app, float contentWidth) {
  const float s = uiScale;
  const BuildProgress& progress = app.progress;

  heading(tr("Preparing failed"), colBad);
  gap(2.0f);
  // An empty failedStage leaves "At:" with an empty value and does not call stageLabel.
  const std::string at = say(message(
      N_("At: %s"),
      {literal(progress.failedStage.empty() ? std::string() : stageLabel(progress.failedStage))}));
  label(at.c_str(), 18.0f, colMuted);
  // How far preparing got: trying again goes on from there.
  char done[64];
  // The fraction is truncated, just like the percentage on the preparing screen.
  std::snprintf(done, sizeof done, tr("%d%% of the game prepared"),
                static_cast<int>(progress.fraction() * 100.0));
  label(done, 18.0f, colMuted);
  gap(4.0f);
  const std::string advice = failureAdvice(progress.failedStage, progress.failureText);
  noticeBox(advice.c_str(), say(progress.failureText).c_str(), colBad, contentWidth);
  gap(10.0f);

  const ImVec2 size(0.0f, 52.0f * s);
  if (taskButton(app, TaskKind::build, tr("Try again"), size, ButtonStyle::primary, true, 20.0f)) {
    startBuild(app);
  }
  mainAction();
  ImGui::SameLine(0.0f, 12.0f * s);
  if (button(tr("Open log"), size, ButtonStyle::secondary, true, 20.0f)) {
    openInShell(stoppedLogTarget(app));
  }
  ImGui::SameLine(0.0f, 12.0f * s);
  // The "###copy-details" suffix gives both labels one ID, so focus stays on the button when its
  // text changes to "Copied".
  if (copyButton(tr("Copy details###copy-details"), tr("Copied###copy-details"), size.y, 20.0f,
                 app.animTime, locals.copiedAt)) {
    ImGui::SetClipboardText(
        buildDetails(app.layout, app.progress, app.identity, app.settings.disc).c_str());
  }
  // The row goes on below when the window is too narrow for all of it.
  const auto nextInRow = [s](float width) {
    ImGui::SameLine(0.0f, 12.0f * s);
    if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
  };
  // Uses the widest label's width, so the wrap decision does not change when the button switches
  // to "Saving…".
  nextInRow(supportPackageButtonWidth(20.0f));
  supportPackageButton(app, size.y, 20.0f);
  const char* changeDisc = tr("Change disc image");
  nextInRow(buttonWidth(changeDisc, ButtonStyle::secondary, 20.0f));
  if (taskButton(app, TaskKind::discCheck, changeDisc, size, ButtonStyle::secondary, true, 20.0f)) {
    chooseDisc(app);
  }
  // The answers are drawn after the whole row, so they always appear under it.
  drawSupportPackageAnswer(app, contentWidth);
  drawChooseError(app);
  drawDiscVerdict(app, contentWidth);
}

}  // namespace scf
