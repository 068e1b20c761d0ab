#pragma once

#include <string>

#include "app/task_table.h"
#include "task/task.h"

namespace scf {

struct App;
struct GraphicsFacts;

// What the launcher's log has been told of this run's tasks and update check, so that each
// start, end and answer is written once.
struct RunLogWatch {
  bool seenRunning[kTaskCount] = {};
  double startedAt[kTaskCount] = {};
  TaskState seenState[kTaskCount] = {};
  Message seenFailure[kTaskCount];
  int updateState = 0;  // the update check's state last written
};

// The task kind's name in the log ("disc check", "build", "game", "update", "texture run").
const char* taskLogName(TaskKind kind);

// The start's facts: version and commit, system, graphics driver and OpenGL, displays, scale,
// language, and the release and user folders.
void logStartFacts(const App& app, const GraphicsFacts& graphics);
// Before the task's poll: a task seen running for the first time has started.
void logTaskStart(App& app, TaskKind kind, double now);
// After the poll: a task that ended (with its outcome, failure and duration), or a start that
// failed before the task ran.
void logTaskEnd(App& app, TaskKind kind, double now);
// Once per turn: a new answer of the update check.
void logUpdateCheck(App& app);

}  // namespace scf
