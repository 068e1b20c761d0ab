// The quit question names the work a quit would stop, in both languages.
#include "ui/dialogs/quit_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "drawn_text.h"
#include "headless_gui.h"
#include "imgui_internal.h"
#include "release/tr.h"
#include "support/running_tasks.h"

namespace scf {
namespace {

// Finds the quit dialog's window by its name and joins its drawn runs one to a line, so a test can
// look for a whole line by its trailing newline. An absent or inactive window gives an empty text,
// and the finds then fail.
std::string dialogText() {
  ImGuiWindow* window = ImGui::FindWindowByName("##quit");
  if (window == nullptr || !window->Active) return {};
  std::string text;
  for (const DrawnRun& run : drawnRuns(window->DrawList))
    text += run.text + "\n";
  return text;
}

TEST(QuitDialog, AsksAboutTheWorkAQuitWouldStop) {
  struct Case {
    TaskKind running;
    bool french;
    const char* question;
    const char* after;
  };
  const Case cases[] = {
      {TaskKind::build, false, "Stop preparing and quit?", "It continues from there next time."},
      {TaskKind::build, true, "Arrêter la préparation et quitter ?",
       "Elle reprendra à partir de là."},
      {TaskKind::enhance, false, "Stop making the enhanced textures and quit?",
       "Making them again goes on where it stopped."},
      {TaskKind::enhance, true, "Arrêter les textures améliorées et quitter ?",
       "Les refaire reprendra là où ça s'est arrêté."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    setLanguage(c.french ? "fr" : "en");
    // A new App for each case, so only the case's own task is running.
    App app;
    testing::markRunning(app, c.running, true);
    app.quitAsked = true;
    HeadlessGui gui;
    // Several frames pass before the text is read, so the dialog's window is up and drawn with its
    // glyphs ready.
    for (int i = 0; i < 3; ++i)
      gui.frame([&] { drawQuitDialog(app); });
    const std::string text = dialogText();
    EXPECT_NE(text.find(std::string(c.question) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(c.after) + "\n"), std::string::npos) << text;
    EXPECT_TRUE(gui.errors().empty()) << gui.errors().front();
  }
  // English is set back for the tests that follow.
  setLanguage("en");
}

}  // namespace
}  // namespace scf
