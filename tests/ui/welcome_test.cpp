/*
 * Tests the welcome screen's body: the heading and the disc button in both languages, and what
 * replaces or follows the button. While a check runs, the image's file name stands in place of the
 * button. A refused image shows its verdict and detail below the button. A failed file dialog
 * shows its sentence below it. Each test draws one frame and checks the runs' text, colour and
 * vertical order.
 */
#include "ui/screens/welcome.h"

#include "release/message.h"
#include "screen_fixture.h"
#include "support/running_tasks.h"

namespace scf {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class Welcome : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    app.nav.go(Screen::welcome);
  }
  std::vector<DrawnRun> drawWelcomeBody() {
    return draw([&] { drawWelcome(app, kContentWidth); });
  }
};

TEST_F(Welcome, OffersTheDiscSelectionInBothLanguages) {
  struct Case {
    bool french;
    const char* heading;
    const char* button;
    const char* checking;
  };
  // The checking line must be absent here; it appears only while a disc check runs.
  const Case cases[] = {
      {false, "Welcome", "Select your disc image…", "Checking the disc…"},
      {true, "Bienvenue", "Choisir votre image disque…", "Vérification du disque…"},
  };
  for (const Case& c : cases) {
    setLanguage(c.french ? "fr" : "en");
    const auto runs = drawWelcomeBody();
    const std::string text = joined(runs);
    EXPECT_THAT(text, HasSubstr(c.heading));
    EXPECT_TRUE(exactRun(runs, c.button)) << text;
    EXPECT_THAT(text, Not(HasSubstr(c.checking)));
    // This string is the same in both languages.
    EXPECT_THAT(text, HasSubstr("SXUS-90210"));
  }
}

TEST_F(Welcome, WhileCheckingShowsTheImageNameInsteadOfTheButton) {
  scf::testing::markRunning(app, scf::TaskKind::discCheck, true);
  // The path has a folder with a space in it; only the part after the last separator may be drawn.
  app.discCheck.checkedImage = dir / "my discs/Scrapfury (USA).iso";
  const auto runs = drawWelcomeBody();
  const std::string text = joined(runs);
  const DrawnRun* checking = exactRun(runs, "Checking the disc…");
  ASSERT_TRUE(checking) << text;
  EXPECT_EQ(checking->colour, opaque(colText));
  const DrawnRun* name = exactRun(runs, "Scrapfury (USA).iso");
  ASSERT_TRUE(name) << "the file name alone, not its folder: " << text;
  EXPECT_EQ(name->colour, opaque(colLabel));
  // The name sits below the checking line.
  EXPECT_GT(name->min.y, checking->min.y);
  EXPECT_THAT(text, Not(HasSubstr("Select your disc image")));
}

// A refused image shows the verdict in colBad and the kit's detail in colMuted.
TEST_F(Welcome, RefusedImageShowsTheVerdictAndTheKitsReason) {
  app.discCheck.discVerdict = literal("This disc image is another game.");
  app.discCheck.discDetail = "boots SLUS-20001";
  const auto runs = drawWelcomeBody();
  const DrawnRun* verdict = exactRun(runs, "This disc image is another game.");
  ASSERT_TRUE(verdict) << joined(runs);
  EXPECT_EQ(verdict->colour, opaque(colBad));
  const DrawnRun* detail = exactRun(runs, "boots SLUS-20001");
  ASSERT_TRUE(detail) << joined(runs);
  EXPECT_EQ(detail->colour, opaque(colMuted));
  const DrawnRun* button = exactRun(runs, "Select your disc image…");
  ASSERT_TRUE(button) << "a new image can be chosen at once";
  // The button stays above the verdict, so a new image can be picked without scrolling past the
  // refusal.
  EXPECT_LT(button->max.y, verdict->min.y);
}

TEST_F(Welcome, AMissingFileDialogIsExplainedUnderTheButton) {
  const std::string sentence = "No file dialog can be shown on this desktop.";
  // Before any choose error is set, no such line is drawn.
  EXPECT_FALSE(findRun(drawWelcomeBody(), "No file dialog"));
  app.discCheck.chooseError = literal(sentence);
  const auto runs = drawWelcomeBody();
  const DrawnRun* error = findRun(runs, "No file dialog");
  ASSERT_TRUE(error) << joined(runs);
  // The sentence is drawn in the warning colour and below the button.
  EXPECT_EQ(error->colour, opaque(colWarn));
  const DrawnRun* button = exactRun(runs, "Select your disc image…");
  ASSERT_TRUE(button);
  EXPECT_GT(error->min.y, button->max.y);
}

}  // namespace
}  // namespace scf
