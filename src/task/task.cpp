/*
 * Keeps a task's state: stop and poll act only while it runs, through onStop and onPoll, and
 * subclasses report through begin, end and fail.
 */
#include "task/task.h"

#include <utility>

namespace scf {

void Task::stop(double now) {
  if (state_ != TaskState::running) return;
  // onStop may already have ended the task, so stopping is set only when still running.
  if (onStop(now) && state_ == TaskState::running) state_ = TaskState::stopping;
}

bool Task::poll(double now) {
  if (!running()) return false;
  onPoll(now);
  return !running();
}

void Task::begin() {
  state_ = TaskState::running;
  progress_ = {};
  failure_ = {};
}

void Task::end(TaskState how) {
  state_ = how == TaskState::succeeded ? TaskState::succeeded : TaskState::cancelled;
}

void Task::fail(TaskFailure failure) {
  state_ = TaskState::failed;
  failure_ = std::move(failure);
}

}  // namespace scf
