/*
 * Draws the enhanced-textures panel, which shows one of two things. While a run is going it shows
 * the stage and progress, plus Stop for a making run. Otherwise it shows the action buttons, a
 * status line and the run's last error or result. Clicks start a run, ask to remove the textures
 * or switch the pack on or off in the game; all of these go through app state. Stop is handled in
 * the same frame, so the buttons are drawn right after it.
 */
#include "ui/screens/enhance_panel.h"

#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/enhance_actions.h"
#include "enhance/enhance_run.h"
#include "enhance/enhance_stage.h"
#include "enhance/texture_pack.h"
#include "imgui.h"
#include "platform/clock.h"
#include "release/message.h"
#include "release/tr.h"
#include "ui/dialogs/remove_textures_dialog.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/pill.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/task_control.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

constexpr float kButtonFont = 17.0f;

// A paragraph wrapped at width pixels to the right of the cursor.
void wrappedParagraph(const char* text, std::uint32_t rgb, float width) {
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  paragraph(text, 15.0f, rgb);
  ImGui::PopTextWrapPos();
}

// The running run's stage, progress and, for a making run, Stop. True when Stop was pressed.
bool drawRunning(App& app, float width) {
  const EnhanceRun& run = app.enhance;
  const float s = uiScale;
  label(enhanceStageText(run), 17.0f, colText);
  // A zero total gives 0 rather than a division by zero; 30 done of 120 gives 0.25.
  const double fraction = run.progress().total == 0 ? 0.0
                                                    : static_cast<double>(run.progress().done) /
                                                          static_cast<double>(run.progress().total);
  progressBar(static_cast<float>(fraction), ImVec2(width, 14.0f * s), app.animTime);
  // A removing run is shown without Stop, so it always runs to its end.
  if (run.removing) return false;
  if (!button(tr("Stop##enhance"), ImVec2(160.0f * s, 36.0f * s), ButtonStyle::danger, true,
              kButtonFont)) {
    return false;
  }
  app.enhance.stop(nowSeconds());
  return true;
}

void drawActions(App& app) {
  EnhanceRun& run = app.enhance;
  const float s = uiScale;
  const bool canMake = app.files.gameBuilt && app.files.enhanceAvailable;
  // At least one texture counts as made. This picks the smaller "Make again" button and shows
  // Remove and the in-game switch.
  const bool made = run.textureCount >= 1;
  const bool make =
      made ? taskButton(app, TaskKind::enhance, tr("Make again##enhance"),
                        ImVec2(130.0f * s, 36.0f * s), ButtonStyle::secondary, canMake, kButtonFont)
           : taskButton(app, TaskKind::enhance, tr("Make enhanced textures##enhance"),
                        ImVec2(290.0f * s, 36.0f * s), ButtonStyle::primary, canMake, kButtonFont);
  if (make) startEnhance(app, false);
  if (!made) return;
  ImGui::SameLine(0.0f, 10.0f * s);
  if (taskButton(app, TaskKind::enhance, tr("Remove##enhance"), ImVec2(130.0f * s, 36.0f * s),
                 ButtonStyle::secondary, true, kButtonFont)) {
    askToRemoveTextures();
  }
  ImGui::SameLine(0.0f, 12.0f * s);
  // The label text changes with the state, but "###packon" keeps the widget's ID the same, so
  // focus stays on it after a toggle.
  const bool on = texturePackOn(app.video);
  const std::string switchLabel =
      std::string(on ? tr("In the game: on") : tr("In the game: off")) + "###packon";
  if (pill(switchLabel.c_str(), on, kButtonFont)) setTexturePackOn(app, !on);
}

void drawStatus(const App& app) {
  const EnhanceRun& run = app.enhance;
  if (!app.files.enhanceAvailable) {
    label(tr("This release's build kit has no Real-ESRGAN."), 15.0f, colLabel);
  } else if (!app.files.gameBuilt) {
    label(tr("Prepare the game first."), 15.0f, colLabel);
  } else if (run.textureCount > 0 && run.runError.empty() && run.runResult.empty()) {
    char text[256];
    const auto count = static_cast<unsigned long>(run.textureCount);
    // trn picks the singular or plural format by count; 1 gives "1 enhanced texture", 3 gives "3
    // enhanced textures".
    std::snprintf(text, sizeof text,
                  trn("%lu enhanced texture, in your user folder.",
                      "%lu enhanced textures, in your user folder.", count),
                  count);
    label(text, 15.0f, colLabel);
  }
}

}  // namespace

void drawEnhancePanel(App& app, float width) {
  EnhanceRun& run = app.enhance;
  label(tr("Enhanced textures (AI)"), 17.0f, colLabel);
  wrappedParagraph(
      tr("Every arena and car upscaled with Real-ESRGAN, on this PC, from your own disc: about 15 "
         "minutes (up to an hour on older graphics cards), 700 MB, Vulkan needed. Nothing is "
         "downloaded or sent."),
      colMuted, width);
  gap(6.0f);
  // A pressed Stop ends the run at once, so the same frame goes on with the buttons.
  if (run.running() && !drawRunning(app, width)) return;
  drawActions(app);
  drawStatus(app);
  // An error takes precedence over a result, so at most one of them is shown.
  if (!run.runError.empty()) {
    const std::string error = say(run.runError);
    wrappedParagraph(error.c_str(), colBad, width);
  } else if (!run.runResult.empty()) {
    const std::string result = say(run.runResult);
    wrappedParagraph(result.c_str(), colGood, width);
  }
}

}  // namespace scf
