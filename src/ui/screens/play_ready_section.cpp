/*
 * Draws the Play tab's area for a game that is built: a large Play button that launches it, the
 * status and the disc image's file name beside it, and a hint about F2 underneath. keyCap paints a
 * key outline with the window's draw list and then moves the cursor past it, so the label that
 * follows sits on the same row.
 */
#include "ui/screens/play_ready_section.h"

#include "app/app.h"
#include "app/game_launch.h"
#include "game/game_run.h"
#include "imgui.h"
#include "release/tr.h"
#include "ui/fonts.h"
#include "ui/nav_focus.h"
#include "ui/palette.h"
#include "ui/widgets/button.h"
#include "ui/widgets/file_name.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/task_control.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

// A keyboard key drawn as a small rounded cap holding its name.
void keyCap(const char* name) {
  const float s = uiScale;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 end(at.x + 38.0f * s, at.y + 30.0f * s);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(at, end, withAlphaByte(colNavy, 110), 7.0f * s);
  dl->AddRect(at, end, withAlpha(colAccent, 0.6f), 7.0f * s, 0, s);
  dl->AddText(textFont(), 16.0f * s, ImVec2(at.x + 10.0f * s, at.y + 5.0f * s),
              withAlpha(colAccent, 1.0f), name);
  // The cap is 38*s wide, so 50*s leaves a 12*s gap before the next item, and 3*s down lines that
  // item up with the cap's text.
  ImGui::SetCursorScreenPos(ImVec2(at.x + 50.0f * s, at.y + 3.0f * s));
}

}  // namespace

void drawReadySection(App& app) {
  const float s = uiScale;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  if (taskButton(app, TaskKind::game, tr("Play##play"), ImVec2(300.0f * s, 84.0f * s),
                 ButtonStyle::primary, true, 34.0f)) {
    launchGame(app);
  }
  mainAction();

  // The group starts 30*s past the 300*s-wide button and 4*s below its top. Because of this jump,
  // the cursor must be set back afterwards.
  ImGui::SetCursorScreenPos(ImVec2(top.x + 330.0f * s, top.y + 4.0f * s));
  ImGui::BeginGroup();
  label(tr("Ready to play"), 22.0f, colGood);
  label(fileNameOf(app.settings.disc).c_str(), 16.0f, colLabel);
  ImGui::EndGroup();

  // Returns to the left edge under the button's 84*s height, whatever the group left the cursor
  // at.
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + 84.0f * s));
  gap(14.0f);
  keyCap("F2");
  label(tr("In the game, F2 opens the settings: controls, video and cheats."), 18.0f, colMuted);
}

}  // namespace scf
