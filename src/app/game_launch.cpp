/*
 * Launches the built game with the launcher window stepping aside, and keeps an unexpected end in
 * launcher.ini: the game's end writes or clears that record, a launch that is running clears it,
 * and restoreGameFailure copies it back at start.
 */
#include "app/game_launch.h"

#include "app/app.h"
#include "app/settings_store.h"
#include "app/task_table.h"
#include "release/rebuild_check.h"
#include "window/window.h"

namespace scf {

namespace {

// The launcher's one window steps aside for the game.
class WindowGameHost : public GameHost {
 public:
  void hideWindow() override { scf::hideWindow(); }
  void showWindow() override { scf::showWindow(); }
};

}  // namespace

void launchGame(App& app) {
  if (!gameIsBuilt(app.layout) || !mayStart(app, TaskKind::game)) return;
  app.build.statusText = {};
  app.build.status = BuildRun::Status::none;
  // The window is the process's own: its host lives as long.
  static WindowGameHost host;
  app.game.launch(app.layout, host);
  if (app.settings.gameFailed && app.game.running()) {
    app.settings.gameFailed = false;
    app.settings.gameExitCode = 0;
    app.settings.gameCrashReport.clear();
    storeLauncherSettings(app);
  }
}

void gameEnded(App& app) {
  const GameRun& game = app.game;
  // A crash report counts as a failure even when the game did not close unexpectedly.
  const bool failed = game.closedUnexpectedly || !game.crashReport.empty();
  // Nothing to write when this run was fine and no earlier failure is kept.
  if (!failed && !app.settings.gameFailed) return;
  app.settings.gameFailed = failed;
  app.settings.gameExitCode = failed ? game.gameExitCode : 0;
  app.settings.gameCrashReport = failed ? game.crashReport : std::string();
  storeLauncherSettings(app);
}

void restoreGameFailure(App& app) {
  const LauncherSettings& settings = app.settings;
  if (!settings.gameFailed || app.game.running()) return;
  app.game.gameExitCode = settings.gameExitCode;
  app.game.crashReport = settings.gameCrashReport;
  // A kept failure without a crash report can only have come from an unexpected close, so that is
  // what is restored.
  app.game.closedUnexpectedly = settings.gameCrashReport.empty();
}

}  // namespace scf
