/*
 * Provides the "Save a support package" button and the answer shown after a save. The label and
 * width follow app.support's state, and a click calls saveSupportPackage. drawSupportPackageAnswer
 * reads the save's state, path and error. It remembers the last answer text in locals, so
 * answerDrawn brings an answer into view only when it is new.
 */
#include "ui/screens/support_package_row.h"

#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/support_actions.h"
#include "imgui.h"
#include "platform/shell.h"
#include "platform/utf8_path.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/widgets/answer_view.h"
#include "ui/widgets/button.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

namespace {

// The row's own state; the UI thread's alone.
struct SupportLocals {
  // The answer last shown, so a new one is brought into view once.
  std::string shownAnswer;
};

// Lives at file scope, so shownAnswer survives from one frame to the next.
SupportLocals locals;

}  // namespace

const char* supportPackageLabel(const App& app) {
  // Both labels end in "###support-package" and so share one ID.
  if (app.support.state() == SupportSave::State::saving) return tr("Saving…###support-package");
  return tr("Save a support package###support-package");
}

float supportPackageButtonWidth(float fontPt) {
  // Measuring both labels gives one fixed width, whatever the state is now.
  return std::max(
      buttonWidth(tr("Save a support package###support-package"), ButtonStyle::secondary, fontPt),
      buttonWidth(tr("Saving…###support-package"), ButtonStyle::secondary, fontPt));
}

void supportPackageButton(App& app, float height, float fontPt) {
  const bool saving = app.support.state() == SupportSave::State::saving;
  // As wide as its widest label, so nothing beside it moves while it saves.
  const float width = supportPackageButtonWidth(fontPt);
  // Disabled while saving, so a second save cannot start on top of the first.
  if (button(supportPackageLabel(app), ImVec2(width, height), ButtonStyle::secondary, !saving,
             fontPt)) {
    saveSupportPackage(app);
  }
}

void drawSupportPackageAnswer(App& app, float contentWidth) {
  const SupportSave& save = app.support;
  // While idle or still saving, there is no answer to draw.
  if (save.state() != SupportSave::State::saved && save.state() != SupportSave::State::failed)
    return;
  // Path and error together form the answer's key. A save to a new path or with a new error counts
  // as fresh, but a repeat with the same result does not.
  const std::string answer = save.path() + "\n" + say(save.error());
  // Compared before shownAnswer is overwritten, so the flag is true only on the first frame of a
  // new answer.
  const bool fresh = answer != locals.shownAnswer;
  locals.shownAnswer = answer;
  // Taken before the gap, so the area passed to answerDrawn includes the gap too.
  const float top = answerTop();
  gap(8.0f);
  // Wraps the paragraphs at contentWidth from the current x.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + contentWidth);
  if (save.state() == SupportSave::State::saved) {
    paragraph(tr("Support package saved. Attach it to your message when you ask for help:"), 17.0f,
              colGood);
    paragraph(save.path().c_str(), 15.0f, colMuted, 1.0f);
    gap(4.0f);
    if (button(tr("Show in folder###support-folder"), ImVec2(0.0f, 40.0f * uiScale),
               ButtonStyle::secondary, true, 18.0f)) {
      // Opens the folder that holds the package rather than the file. The path goes through the
      // utf8 helpers in both directions.
      openInShell(utf8String(utf8Path(save.path()).parent_path()));
    }
  } else {
    paragraph(tr("The support package could not be saved."), 17.0f, colWarn);
    paragraph(say(save.error()).c_str(), 15.0f, colMuted, 1.0f);
  }
  ImGui::PopTextWrapPos();
  answerDrawn(top, fresh);
}

}  // namespace scf
