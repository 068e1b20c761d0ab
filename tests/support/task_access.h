// Puts a task into a state and a progress without a program behind it, for tests of what reads
// them (the screens, the task table).
#pragma once

#include "task/task.h"

namespace scf {

struct TaskTestAccess {
  static void setState(Task& task, TaskState state) { task.state_ = state; }
  static TaskProgress& progress(Task& task) { return task.progress_; }
};

}  // namespace scf
