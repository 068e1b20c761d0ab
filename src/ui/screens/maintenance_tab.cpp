#include "ui/screens/maintenance_tab.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "app/app.h"
#include "app/build_actions.h"
#include "app/disc_actions.h"
#include "app/support_actions.h"
#include "app/task_table.h"
#include "imgui.h"
#include "platform/shell.h"
#include "platform/utf8_path.h"
#include "prepare/build_run.h"
#include "prepare/disc_check.h"
#include "prepare/disc_list.h"
#include "release/message.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/screens/choose_error.h"
#include "ui/screens/disc_verdict.h"
#include "ui/screens/installed_version_line.h"
#include "ui/screens/support_package_row.h"
#include "ui/screens/task_status.h"
#include "ui/widgets/action_row.h"
#include "ui/widgets/answer_view.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

// The tab's own state; the UI thread's alone.
struct MaintenanceLocals {
  // The update check's answer last shown, so a new one is brought into view once.
  std::string shownAnswer;
};

MaintenanceLocals locals;

bool folderExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(utf8Path(path), error);
}

}  // namespace

void drawMaintenanceTab(App& app, float contentWidth) {
  drawMaintenanceTab(app, app.updateCheck.view(), contentWidth);
}

void drawMaintenanceTab(App& app, const UpdateCheckView& check, float contentWidth) {
  const float buttonWidth = 270.0f * uiScale;
  const ReleaseLayout& layout = app.layout;

  heading(tr("Maintenance"), colText);
  gap(6.0f);
  // The rows stand a little closer than other items, so that all eight show whole on a
  // 1280 × 800 screen (the Steam Deck's).
  const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(spacing.x, 10.0f * uiScale));

  const std::string buildWhy = taskRefusal(app, TaskKind::build);
  if (actionRow(tr("Rebuild"), tr("After an update: builds the game again (only what changed)."),
                buildWhy.empty() && !app.settings.disc.empty(), buttonWidth, contentWidth,
                buildWhy.c_str())) {
    startBuild(app);
  }

  const std::string checkWhy = taskRefusal(app, TaskKind::discCheck);
  if (actionRow(tr("Change disc image"), tr("Use another copy of your disc."), checkWhy.empty(),
                buttonWidth, contentWidth, checkWhy.c_str())) {
    chooseDisc(app);
  }
  if (actionRow(findDiscImagesLabel(), tr("Pick one of the disc images found on this computer."),
                checkWhy.empty(), buttonWidth, contentWidth, checkWhy.c_str())) {
    app.discList.show();
  }
  drawChooseError(app);
  drawDiscVerdict(app, contentWidth);

  const std::string savesText =
      say(message(N_("Memory cards and settings: %s"), {literal(layout.userDir)}));
  if (actionRow(tr("Open saves folder"), savesText.c_str(), true, buttonWidth, contentWidth)) {
    openInShell(layout.userDir);
  }

  // Before the game first ran there is no logs folder yet: the user folder is the next best.
  if (actionRow(tr("Open game logs"), tr("What the game wrote, and crash reports."), true,
                buttonWidth, contentWidth)) {
    openInShell(folderExists(layout.userLogsDir) ? layout.userLogsDir : layout.userDir);
  }

  if (actionRow(tr("Open build logs"), tr("One file per step of preparing the game."),
                app.files.buildLogsExist, buttonWidth, contentWidth)) {
    openInShell(layout.buildLogsDir);
  }

  if (actionRow(supportPackageLabel(app),
                tr("Logs, settings and system facts in one file, to send for help."),
                app.support.state() != SupportSave::State::saving, buttonWidth, contentWidth)) {
    saveSupportPackage(app);
  }
  drawSupportPackageAnswer(app, contentWidth);

  // start() itself refuses a second check while one runs, so a double click asks once.
  const std::string versionText = installedVersionLine(check);
  // The answer to a check the player asked for (in the row's own line, and a failure below it)
  // is brought into view the first time it shows.
  const std::string answer =
      check.manual && check.state != kUpdateChecking
          ? std::to_string(check.state) + "\n" + check.latestVersion + "\n" + say(check.errorText)
          : std::string();
  const bool fresh = !answer.empty() && answer != locals.shownAnswer;
  if (check.state != kUpdateChecking) locals.shownAnswer = answer;
  const float top = answerTop();
  if (actionRow(tr("Check for updates"), versionText.c_str(), check.state != kUpdateChecking,
                buttonWidth, contentWidth)) {
    app.updateCheck.start(app.updateCheck.updateUrl, true);
  }
  const std::string failure = updateFailureLine(check);
  if (!failure.empty()) {
    label(failure.c_str(), 17.0f, colWarn);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + contentWidth);
    paragraph(say(check.errorText).c_str(), 15.0f, colMuted, 1.0f);
    ImGui::PopTextWrapPos();
  }
  answerDrawn(top, fresh);
  ImGui::PopStyleVar();
}

}  // namespace scf
