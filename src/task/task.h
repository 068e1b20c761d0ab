#pragma once

#include <cstdint>
#include <string>

#include "release/message.h"

namespace scf {

// Where a task stands. A task is idle until its first start; running until it ends or is asked
// to stop; stopping from a stop it honours until its work has ended; then succeeded, failed or
// cancelled (stopped) until it starts again.
enum class TaskState { idle, running, stopping, succeeded, failed, cancelled };

// How far a running task has come: done of total steps (0 of 0 when it cannot tell) and the
// name of the step it is at (empty when it has none).
struct TaskProgress {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::string stage;
};

// Why a task failed, as data: the step it failed at (empty when it had none) and the reason: the
// program's or the system's own words, or the launcher's message, said when shown.
struct TaskFailure {
  std::string stage;
  Message reason;
};

// The one shape of the launcher's tasks (the disc check, the build, the game, the update and the
// texture run): each starts with its own inputs, then is moved on by poll once per turn and may
// be asked to stop; all of it on the UI thread. What a task did besides ending (a verdict, a
// result line) stays on the task itself.
class Task {
 public:
  Task() = default;
  virtual ~Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  TaskState state() const { return state_; }
  // Running or stopping: its program or its work has not ended yet.
  bool running() const { return state_ == TaskState::running || state_ == TaskState::stopping; }
  const TaskProgress& progress() const { return progress_; }
  // The last failure; meaningful while the state is failed.
  const TaskFailure& failure() const { return failure_; }

  // Asks a running task to stop; one that cannot stop at this point goes on. Nothing happens
  // when it is not running. `now` is the caller's clock.
  void stop(double now);
  // Once per turn: moves a running task on; true on the turn it ended (the state says how).
  bool poll(double now);

 protected:
  // A start that got going: running, with its progress and failure cleared.
  void begin();
  // The end of the run: succeeded or cancelled.
  void end(TaskState how);
  // A run (or a start) that failed.
  void fail(TaskFailure failure);
  TaskProgress& progressToFill() { return progress_; }

  // Stops the work; false when it cannot be stopped now (the task then keeps running).
  virtual bool onStop(double now) = 0;
  // Moves the running work on; ends the task through end or fail once the work has ended.
  virtual void onPoll(double now) = 0;

 private:
  friend struct TaskTestAccess;
  TaskState state_ = TaskState::idle;
  TaskProgress progress_;
  TaskFailure failure_;
};

}  // namespace scf
