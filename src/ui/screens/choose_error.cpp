/*
 * Draws the disc chooser's last error, through say, as a warning paragraph, and draws nothing
 * while there is none.
 */
#include "ui/screens/choose_error.h"

#include "app/app.h"
#include "prepare/disc_choose.h"
#include "release/message.h"
#include "ui/palette.h"
#include "ui/widgets/text.h"

namespace scf {

void drawChooseError(const App& app) {
  if (app.discCheck.chooseError.empty()) return;
  const std::string text = say(app.discCheck.chooseError);
  paragraph(text.c_str(), 17.0f, colWarn);
}

}  // namespace scf
