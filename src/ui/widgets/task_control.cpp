/*
 * Links controls to the task table: a non-empty reason from taskRefusal disables the button and
 * becomes its hover hint.
 */
#include "ui/widgets/task_control.h"

#include <string>

#include "app/app.h"
#include "ui/widgets/hint.h"

namespace scf {

bool explainTask(const App& app, TaskKind task) {
  const std::string why = taskRefusal(app, task);
  if (why.empty()) return true;
  hoverHint(why.c_str());
  return false;
}

bool taskButton(const App& app, TaskKind task, const char* label, ImVec2 size, ButtonStyle style,
                bool enabled, float fontPt) {
  const bool allowed = taskRefusal(app, task).empty();
  const bool clicked = button(label, size, style, enabled && allowed, fontPt);
  // The hint attaches to the button just drawn. A click counts only when the task is allowed at
  // that moment.
  explainTask(app, task);
  return clicked && allowed;
}

}  // namespace scf
