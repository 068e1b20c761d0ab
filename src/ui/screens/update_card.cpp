/*
 * Draws the Play tab's update card in one of two forms. While an install runs or the launcher is
 * restarting, it shows progress: a detail line, a bar and, during the download, a Stop button.
 * Otherwise it offers an update after a failed install, or when the check found a version that
 * differs from the installed one and no rebuild card is shown. The offer's button passes a tag and
 * version to app.startUpdate. The install's counters and retry time are read with load().
 */
#include "ui/screens/update_card.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/app.h"
#include "imgui.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "release/message.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/notice_box.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/task_control.h"
#include "update/download_pace.h"
#include "update/update_check.h"
#include "update/update_install.h"
#include "window/window.h"

namespace scf {
namespace {

std::string installDetail(const UpdateInstall& install) {
  if (install.phase == UpdatePhase::downloading) {
    // A positive retryAt means the download lost its connection and is waiting to retry. Otherwise
    // the pace text is shown.
    const double retryAt = install.retryAt.load();
    if (retryAt > 0) {
      // Rounds the wait up and never goes below zero. For example, a retryAt 4.2 s ahead shows "5
      // s", and one already past shows "0 s".
      const double wait = std::max(0.0, std::ceil(retryAt - nowSeconds()));
      return say(message(N_("The connection was lost; trying again in %s s."),
                         {literal(std::to_string(static_cast<int>(wait)))}));
    }
    return say(message(
        N_("Downloading: %s."),
        {literal(downloadPaceText(install.received.load(), install.total.load(), install.pace))}));
  }
  // After the download, the installer's stage string picks the sentence. An empty or unknown stage
  // reads "Finishing."
  const std::string& stage = install.installStage;
  if (stage == "verify") return tr("Checking the download.");
  if (stage == "extract") return tr("Unpacking.");
  if (stage == "install") return tr("Installing.");
  return tr("Finishing.");
}

void drawUpdatingCard(App& app, float contentWidth) {
  UpdateInstall& install = app.updateInstall;
  const float s = uiScale;
  gap(12.0f);
  const std::string title =
      say(message(N_("Updating to version %s…"), {literal(install.installVersion)}));
  noticeBox(title.c_str(), installDetail(install).c_str(), colWarn, contentWidth);
  gap(6.0f);
  const std::uint64_t total = install.total.load();
  // A total of zero leaves the bar empty instead of dividing by zero.
  const double fraction =
      total == 0 ? 0.0 : static_cast<double>(install.received.load()) / static_cast<double>(total);
  progressBar(static_cast<float>(fraction), ImVec2(contentWidth, 18.0f * s), app.animTime);
  // Stop is offered only while the download runs.
  if (install.phase == UpdatePhase::downloading) {
    gap(6.0f);
    if (button(tr("Stop##update"), ImVec2(0.0f, 48.0f * s), ButtonStyle::secondary, true, 20.0f)) {
      install.stop(nowSeconds());
    }
  }
}

void drawOfferCard(App& app, float contentWidth, const UpdateCheckView& check) {
  UpdateInstall& install = app.updateInstall;
  const float s = uiScale;
  // A failed install decides both the version and the tag, so Try again repeats the same attempt.
  const bool failed = install.state() == TaskState::failed;
  // A failed install names what it tried to install, whatever the check says now.
  const std::string& version = failed ? install.installVersion : check.latestVersion;
  const std::string& tag = failed ? install.installTag : check.releaseTag;
  gap(12.0f);
  // (No version: the start found an update cut short and could not finish it.)
  const std::string title = version.empty()
                                ? std::string(tr("The last update did not finish."))
                                : say(message(N_("Version %s is available."), {literal(version)}));
  // A failed install shows its own error in place of the explanation.
  const std::string detail =
      failed ? say(install.installError)
             : tr("Update downloads and installs it here, then the launcher restarts and Rebuild "
                  "prepares the game again (only what changed). Your saves and settings stay.");
  noticeBox(title.c_str(), detail.c_str(), failed ? colBad : colAccent, contentWidth);
  gap(6.0f);
  const char* label = failed ? tr("Try again##update") : tr("Update##update");
  if (taskButton(app, TaskKind::update, label, ImVec2(0.0f, 48.0f * s), ButtonStyle::primary, true,
                 20.0f)) {
    // The tag and version come from the same source, either the failed install or the check.
    app.startUpdate(tag, version);
  }
  ImGui::SameLine(0.0f, 12.0f * s);
  if (button(tr("Open the release page"), ImVec2(0.0f, 48.0f * s), ButtonStyle::secondary, true,
             20.0f)) {
    // The release page link always comes from the check, even when the card shows a failed
    // install.
    openInShell(check.releasePageUrl);
  }
}

}  // namespace

void drawUpdateCard(App& app, float contentWidth, bool rebuildCardShown) {
  // A copy of the check's view, taken once, so the state and versions agree for the whole frame.
  const UpdateCheckView check = app.updateCheck.view();
  const UpdateInstall& install = app.updateInstall;
  // A succeeded update shows its card until the new launcher has taken over.
  if (install.running() || install.phase == UpdatePhase::restarting) {
    drawUpdatingCard(app, contentWidth);
  } else if (install.state() == TaskState::failed ||
             (!rebuildCardShown && check.state == kUpdateAvailable &&
              check.latestVersion != app.identity.releaseVersion)) {
    // An install's error is shown whatever the versions say.
    drawOfferCard(app, contentWidth, check);
  }
}

}  // namespace scf
