#include "ui/screens/launcher_switches.h"

#include <cstdio>

#include "app/app.h"
#include "app/settings_store.h"
#include "imgui.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/screens/language_chooser.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/pill.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {

void drawLauncherSwitches(App& app) {
  const float s = uiScale;
  LauncherSettings& settings = app.settings;
  label(tr("Launcher"), 17.0f, colLabel);

  languageChooser(app, "settings-lang", 18.0f);

  // The background reads the setting itself, so the change shows from the next frame on.
  ImGui::SameLine(0.0f, 28.0f * s);
  char id[128];
  std::snprintf(id, sizeof(id), "%s###motion",
                settings.motion ? tr("Background motion: on") : tr("Background motion: off"));
  if (pill(id, settings.motion, 18.0f)) {
    settings.motion = !settings.motion;
    storeLauncherSettings(app);
  }

  // Read only at start: the new value counts from the next start.
  gap(6.0f);
  std::snprintf(id, sizeof(id), "%s###updates",
                settings.updateCheck ? tr("Check for updates at start: on")
                                     : tr("Check for updates at start: off"));
  if (pill(id, settings.updateCheck, 18.0f)) {
    settings.updateCheck = !settings.updateCheck;
    storeLauncherSettings(app);
  }
  label(tr("It only asks GitHub for the latest version number; nothing is downloaded or sent."),
        15.0f, colLabel);
}

}  // namespace scf
