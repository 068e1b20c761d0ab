#include "app/game_launch.h"

#include "app/app.h"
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
  app.build.statusText.clear();
  app.build.status = BuildRun::Status::none;
  // The window is the process's own: its host lives as long.
  static WindowGameHost host;
  app.game.launch(app.layout, host);
}

}  // namespace scf
