/*
 * Draws the screen shown when the launcher cannot run: a heading, one explaining paragraph, and
 * the release folder path. A missing Python is reported first; otherwise the missing item named in
 * app.missingItem is reported.
 */
#include "ui/screens/missing_files.h"

#include <string>

#include "app/app.h"
#include "imgui.h"
#include "release/message.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

void drawMissingFiles(App& app, float) {
  heading(tr("Some files are missing"), colBad);
  ImGui::Dummy(ImVec2(0.0f, 4.0f * uiScale));
  std::string message;
  if (app.pythonMissing) {
    message =
        tr("Python 3 is not installed. Install your distribution's python3 package, then start the "
           "launcher again.");
  } else {
    // scf:: is needed because the local string named message hides the message function.
    message = say(scf::message(N_("The launcher did not find %s next to it. Unzip the whole "
                                  "download again, keeping its folders together."),
                               {literal(app.missingItem)}));
  }
  paragraph(message.c_str(), 19.0f, colText);
  label(app.layout.releaseDir.c_str(), 15.0f, colLabel);
}

}  // namespace scf
