#include "app/task_table.h"

#include "app/app.h"
#include "platform/clock.h"
#include "release/tr.h"

namespace scf {

namespace {

// Row: the task that runs; column: the task that would start. Every task changes what the others
// read (the disc, the game folder, the release, the texture pack) or needs the screen to itself
// (the game hides the window), so none of them meet.
constexpr bool kTogether[kTaskCount][kTaskCount] = {
    //               disc   build  game   update enhance
    /* disc    */ {false, false, false, false, false},
    /* build   */ {false, false, false, false, false},
    /* game    */ {false, false, false, false, false},
    /* update  */ {false, false, false, false, false},
    /* enhance */ {false, false, false, false, false},
};

int index(TaskKind task) {
  return static_cast<int>(task);
}

// Why a start waits for this running task.
std::string blockerSentence(TaskKind blocker) {
  switch (blocker) {
    case TaskKind::discCheck:
      return tr("Wait until the disc check has ended.");
    case TaskKind::build:
      return tr("Wait until the game is prepared, or stop preparing.");
    case TaskKind::game:
      return tr("Close the game first.");
    case TaskKind::update:
      return tr("Wait until the update is installed.");
    case TaskKind::enhance:
      return tr("Wait until the enhanced textures are done.");
  }
  return {};
}

// What did not happen when a start was refused.
std::string refusedSentence(TaskKind wanted) {
  switch (wanted) {
    case TaskKind::discCheck:
      return tr("The disc image was not checked.");
    case TaskKind::build:
      return tr("Preparing did not start.");
    case TaskKind::game:
      return tr("The game did not start.");
    case TaskKind::update:
      return tr("The update did not start.");
    case TaskKind::enhance:
      return tr("The enhanced textures did not start.");
  }
  return {};
}

}  // namespace

bool mayRunTogether(TaskKind first, TaskKind second) {
  return kTogether[index(first)][index(second)];
}

Task& App::task(TaskKind kind) {
  switch (kind) {
    case TaskKind::discCheck:
      return discCheck;
    case TaskKind::build:
      return build;
    case TaskKind::game:
      return game;
    case TaskKind::update:
      return updateInstall;
    case TaskKind::enhance:
      break;
  }
  return enhance;
}

const Task& App::task(TaskKind kind) const {
  return const_cast<App&>(*this).task(kind);
}

bool taskRunning(const App& app, TaskKind task) {
  return app.task(task).running();
}

std::optional<TaskKind> blockingTask(const App& app, TaskKind task) {
  for (const TaskKind running : kTaskKinds) {
    if (taskRunning(app, running) && !mayRunTogether(running, task)) return running;
  }
  return std::nullopt;
}

std::string taskRefusal(const App& app, TaskKind task) {
  const std::optional<TaskKind> blocker = blockingTask(app, task);
  return blocker ? blockerSentence(*blocker) : std::string();
}

bool mayStart(App& app, TaskKind task) {
  const std::optional<TaskKind> blocker = blockingTask(app, task);
  if (!blocker) {
    app.refusal.active = false;
    return true;
  }
  app.refusal.active = true;
  app.refusal.wanted = task;
  app.refusal.blocker = *blocker;
  app.refusal.releaseIncomplete = false;
  app.refusal.at = nowSeconds();
  return false;
}

std::string refusalText(const TaskRefusal& refusal) {
  if (!refusal.active) return {};
  if (refusal.releaseIncomplete) {
    return refusedSentence(refusal.wanted) + " " +
           tr("The launcher's files must be complete first.");
  }
  return refusedSentence(refusal.wanted) + " " + blockerSentence(refusal.blocker);
}

void expireRefusal(App& app) {
  const TaskRefusal& refusal = app.refusal;
  if (!refusal.active) return;
  const bool over = refusal.releaseIncomplete ? app.nav.screen() != Screen::missingFiles
                                              : !taskRunning(app, refusal.blocker);
  if (over || nowSeconds() - refusal.at > kRefusalSeconds) app.refusal.active = false;
}

}  // namespace scf
