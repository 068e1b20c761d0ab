/*
 * Runs the tasks' share of each turn. Every task is polled in TaskKind order, and on the turn one
 * ends, its kOnEnd handler turns the result into App state. Support saves, --update-now and
 * refusal expiry come after the tasks, so they see this turn's task ends.
 */
#include "app/task_turn.h"

#include "app/app.h"
#include "app/build_actions.h"
#include "app/disc_actions.h"
#include "app/enhance_actions.h"
#include "app/game_launch.h"
#include "app/run_log.h"
#include "app/support_actions.h"
#include "app/update_now.h"
#include "app/update_start.h"

namespace scf {

namespace {

// What the launcher does when a task of that kind has ended, in TaskKind's order.
using EndHandler = void (*)(App&);
// The table is indexed by TaskKind's int value, so its order must follow the enum's.
constexpr EndHandler kOnEnd[kTaskCount] = {discCheckEnded, buildEnded, gameEnded, updateEnded,
                                           enhanceEnded};

}  // namespace

bool pollTask(App& app, TaskKind kind, double now) {
  logTaskStart(app, kind, now);
  const bool ended = app.task(kind).poll(now);
  logTaskEnd(app, kind, now);
  if (!ended) return false;
  // A null entry would be skipped, though the poll still reports the end.
  if (const EndHandler onEnd = kOnEnd[static_cast<int>(kind)]) onEnd(app);
  return true;
}

void pollTasks(App& app, double now) {
  takeChosenFiles(app);
  app.discList.poll();
  for (const TaskKind kind : kTaskKinds)
    pollTask(app, kind, now);
  logUpdateCheck(app);
  supportTurn(app);
  followUpdateNow(app);
  expireRefusal(app);
}

bool anyTaskRunning(const App& app) {
  for (const TaskKind kind : kTaskKinds) {
    if (app.task(kind).running()) return true;
  }
  return false;
}

}  // namespace scf
