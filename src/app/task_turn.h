#pragma once

#include "app/task_table.h"

namespace scf {

struct App;

// Moves the task of that kind on and, on the turn it ended, turns its end into what the screens
// show; true on that turn. `now` is the caller's clock.
bool pollTask(App& app, TaskKind kind, double now);

// The tasks' part of one turn: what the dialog or a drop handed over, the disc list's search,
// every task in TaskKind's order, then --update-now and the kept refusal.
void pollTasks(App& app, double now);

// A running task of any kind.
bool anyTaskRunning(const App& app);

}  // namespace scf
