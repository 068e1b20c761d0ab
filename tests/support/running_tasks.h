// Marks a launcher task as running the way its own start leaves it, without a program behind
// it: for tests of what may start beside it.
#pragma once

#include "app/app.h"
#include "app/task_table.h"
#include "support/task_access.h"

namespace scf::testing {

inline constexpr const auto& kAllTasks = kTaskKinds;

inline void markRunning(App& app, TaskKind kind, bool running) {
  TaskTestAccess::setState(app.task(kind), running ? TaskState::running : TaskState::idle);
  if (kind == TaskKind::update) {
    app.updateInstall.phase = running ? UpdatePhase::downloading : UpdatePhase::none;
  }
}

}  // namespace scf::testing
