/*
 * Draws the screen shown while the game is being prepared: a progress bar with a percentage, an
 * elapsed and remaining time line, the stage grid and a Stop button. The wrapper reads the clock
 * and hands the time to drawPreparingScreenAt, which takes the moment as a parameter. The progress
 * comes from app.progress and the stop controls act on app.build.
 */
#include "ui/screens/preparing_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/build_actions.h"
#include "imgui.h"
#include "platform/clock.h"
#include "prepare/build_run.h"
#include "release/tr.h"
#include "ui/nav_focus.h"
#include "ui/palette.h"
#include "ui/screens/preparing_time.h"
#include "ui/widgets/button.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/stage_grid.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

void drawPreparingScreen(App& app, float contentWidth) {
  // The moment is read once here and passed down, so the elapsed time and the estimate in one
  // frame use the same time.
  drawPreparingScreenAt(app, contentWidth, nowSeconds());
}

void drawPreparingScreenAt(App& app, float contentWidth, double now) {
  const float s = uiScale;
  const BuildProgress& progress = app.progress;

  heading(tr("Preparing the game"), colText);
  paragraph(tr("This happens once. You can keep using your PC meanwhile."), 18.0f, colMuted);
  gap(8.0f);

  const double fraction = progress.fraction();
  progressBar(static_cast<float>(fraction), ImVec2(contentWidth - 90.0f * s, 18.0f * s),
              app.animTime);
  ImGui::SameLine(0.0f, 16.0f * s);
  // Lifts the percentage 6*s so its larger text lines up beside the 18*s bar.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - 6.0f * s);
  char percent[16];
  // The cast truncates, so a fraction of 0.999 shows "99 %" and only a complete build reads 100.
  std::snprintf(percent, sizeof percent, "%d %%", static_cast<int>(fraction * 100.0));
  label(percent, 22.0f, colText);

  // The elapsed time counts the runs the stage times count: a resumed build's earlier runs too.
  const double elapsed = app.settings.pendingBuildSeconds + std::max(0.0, now - progress.runStart);
  // The max clamps a runStart that lies after now to zero seconds rather than letting elapsed
  // shrink.
  const std::string timeLine = preparingTimeLine(elapsed, progress.secondsLeft(now));
  label(timeLine.c_str(), 17.0f, colMuted);
  gap(8.0f);

  const ImVec2 gridTop = ImGui::GetCursorScreenPos();
  drawStageGrid(progress, contentWidth, app.animTime);
  // The grid's height is not measured. The cursor is set 180*s below the grid's top, so the button
  // row stays in one place whatever the grid drew.
  ImGui::SetCursorScreenPos(ImVec2(gridTop.x, gridTop.y + 180.0f * s));

  const bool stopping = app.build.stopRequested;
  // While a stop is pending, the button is disabled and reads "Stopping…". stop is called only
  // while the build still runs, so a click that lands after the build ended does nothing.
  if (button(stopping ? tr("Stopping…") : tr("Stop"), ImVec2(150.0f * s, 48.0f * s),
             ButtonStyle::danger, !stopping, 20.0f) &&
      app.build.running()) {
    app.build.stop(nowSeconds());
  }
  mainAction();
  ImGui::SameLine(0.0f, 16.0f * s);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 12.0f * s);
  label(tr("Stopping is safe: it continues from there next time."), 16.0f, colLabel);
}

}  // namespace scf
