/*
 * Launches the game after noting which crash reports already exist, then polls until its process
 * ends and judges the outcome. A report that appeared during the run marks a crash, otherwise a
 * nonzero exit code marks an unexpected close, otherwise the run succeeded. The host window is
 * hidden only after a successful start and shown again once the game has ended.
 */
#include "game/game_run.h"

#include <string>

#include "game/game_contract.h"
#include "platform/file_list.h"
#include "release/release_layout.h"

namespace scf {

namespace {

// The newest report not in known; on equal times the later listed wins. Empty when none.
std::string newestNewReport(const std::vector<FileEntry>& listing,
                            const std::set<std::string>& known) {
  const FileEntry* best = nullptr;
  for (const FileEntry& entry : listing) {
    if (known.count(entry.path)) continue;
    if (!best || entry.writeTime >= best->writeTime) best = &entry;
  }
  return best ? best->path : std::string();
}

}  // namespace

void GameRun::launch(const ReleaseLayout& layout, GameHost& host) {
  // The snapshot comes before the start, so any report found after exit was written during this
  // run.
  knownReports.clear();
  for (const FileEntry& entry : listFiles(layout.crashesDir, crashReportSuffix)) {
    knownReports.insert(entry.path);
  }
  crashReport.clear();
  startError.clear();
  closedUnexpectedly = false;

  std::string error;
  if (!process.start(gameCommand(layout), false, error)) {
    startError = error;
    fail({{}, literal(error)});
    return;
  }
  begin();
  crashesDir_ = layout.crashesDir;
  host_ = &host;
  host.hideWindow();
  windowHiddenForGame = true;
}

bool GameRun::onStop(double /*now*/) {
  // A stop is refused, and polling continues until the player closes the game.
  return false;
}

void GameRun::onPoll(double /*now*/) {
  if (process.running()) return;
  gameExitCode = process.exitCode();
  crashReport = newestNewReport(listFiles(crashesDir_, crashReportSuffix), knownReports);
  closedUnexpectedly = crashReport.empty() && gameExitCode != 0;

  host_->showWindow();
  windowHiddenForGame = false;
  if (!crashReport.empty()) {
    fail({{}, literal(crashReport)});
  } else if (closedUnexpectedly) {
    fail({{}, literal("exit code " + std::to_string(gameExitCode))});
  } else {
    end(TaskState::succeeded);
  }
}

}  // namespace scf
