/*
 * Tests the Play tab and its disc section by drawing them through ScreenTest's draw and checking
 * the text runs that come out: their words, colours and vertical order. Each test sets fields on
 * the fixture's App, such as the game built on disk, buildPending, the build status line, identity
 * commits, the game's outcome and running tasks, and then draws. Table-driven tests reuse one App
 * across rows, so each row sets every field it depends on, or relies on the row order. markRunning
 * is switched on and off around draws so a running task does not leak into later draws, and
 * setLanguage picks English or French text.
 */
#include "ui/screens/play_tab.h"

#include <cstdint>

#include "release/message.h"
#include "screen_fixture.h"
#include "support/running_tasks.h"
#include "ui/screens/play_disc_section.h"

namespace scf {
namespace {

using ::testing::HasSubstr;

// 2^30 bytes; the low-space rows are built from it so the five-gibibyte border can be hit exactly,
// one byte either side.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

class PlayTab : public ScreenTest {
 protected:
  std::vector<DrawnRun> drawTab() {
    return draw([&] { drawPlayTab(app, kContentWidth); });
  }
  // Free space is passed in here rather than read, so any byte count can be tried against the same
  // section.
  std::vector<DrawnRun> drawDisc(std::uint64_t freeBytes) {
    return draw([&] { drawDiscSection(app, kContentWidth, freeBytes); });
  }
};

TEST_F(PlayTab, TopSectionFollowsTheBuildAndThePendingFlag) {
  struct Case {
    bool built;
    bool pending;
    // An empty heading marks the row where the ready section, not a prepare section, is expected.
    const char* heading;  // empty for the ready section
    const char* button;
  };
  const Case cases[] = {
      {false, false, "Your disc is ready", "Prepare the game"},
      {false, true, "Preparing was stopped", "Continue preparing"},
      {true, true, "Preparing was stopped", "Continue preparing"},
      {true, false, "", "Play"},
  };
  // Rows share one App and buildGame is never undone, so the unbuilt rows must come before the
  // built ones.
  for (const Case& c : cases) {
    if (c.built) buildGame();
    app.settings.buildPending = c.pending;
    const auto runs = drawTab();
    const std::string text = joined(runs);
    SCOPED_TRACE(text);
    EXPECT_TRUE(exactRun(runs, c.button));
    // For the ready row, Play and "Ready to play" must show and the disc line with region and file
    // name must not; for the others it is the reverse.
    const bool ready = c.heading[0] == '\0';
    EXPECT_EQ(exactRun(runs, "Play") != nullptr, ready);
    EXPECT_EQ(exactRun(runs, "Ready to play") != nullptr, ready);
    EXPECT_EQ(findRun(runs, "USA disc (SXUS-90210) · Scrapfury (USA).iso") != nullptr, !ready);
    if (ready) {
      EXPECT_TRUE(exactRun(runs, "Scrapfury (USA).iso"));
      EXPECT_TRUE(exactRun(runs, "F2"));
      EXPECT_TRUE(
          exactRun(runs, "In the game, F2 opens the settings: controls, video and cheats."));
    } else {
      EXPECT_THAT(text, HasSubstr(c.heading));
      // The not-pending section gives the time and size note, while the pending one says it
      // resumes.
      EXPECT_THAT(text, HasSubstr(c.pending ? "It continues where it left off."
                                            : "It takes a few minutes and about 10 GB"));
    }
  }
}

TEST_F(PlayTab, ReadySectionInFrench) {
  setLanguage("fr");
  buildGame();
  const auto runs = drawTab();
  EXPECT_TRUE(exactRun(runs, "Jouer")) << joined(runs);
  EXPECT_TRUE(exactRun(runs, "Prêt à jouer"));
}

TEST_F(PlayTab, LowSpaceWarningBelowFiveGibibytes) {
  struct Case {
    std::uint64_t freeBytes;
    const char* english;  // empty: no warning
    const char* french;
  };
  // 4.5 GiB prints 4.5; one byte rounds to 0.0; one byte under 5 GiB prints 5.0 yet still warns,
  // so the border is on bytes, not on the rounded figure. Zero, exactly 5 GiB and 400 GiB give no
  // warning.
  const Case cases[] = {
      {kGiB * 9 / 2, "Only 4.5 GB free on this drive.", "Seulement 4.5 Go libres sur ce disque."},
      {1, "Only 0.0 GB free on this drive.", "Seulement 0.0 Go libres sur ce disque."},
      {kGiB * 5 - 1, "Only 5.0 GB free on this drive.", "Seulement 5.0 Go libres sur ce disque."},
      {0, "", ""},
      {kGiB * 5, "", ""},
      {kGiB * 400, "", ""},
  };
  for (const Case& c : cases) {
    for (bool french : {false, true}) {
      setLanguage(french ? "fr" : "en");
      const std::string expected = french ? c.french : c.english;
      // lowSpaceWarning is checked directly, then the drawn section must show the same string in
      // colWarn, or no run at all with the unit words when the string is empty.
      EXPECT_EQ(lowSpaceWarning(c.freeBytes), expected) << c.freeBytes;
      const auto runs = drawDisc(c.freeBytes);
      const DrawnRun* warning = findRun(runs, french ? "Go libres" : "GB free");
      if (expected.empty()) {
        EXPECT_FALSE(warning) << c.freeBytes << "\n" << joined(runs);
      } else {
        ASSERT_TRUE(warning) << c.freeBytes;
        EXPECT_EQ(warning->text, expected);
        EXPECT_EQ(warning->colour, opaque(colWarn));
      }
    }
  }
}

TEST_F(PlayTab, DeletedDiscImageAsksForANewOne) {
  // Removing the image the fixture placed makes the section report it missing in both pending
  // states: the notice in colWarn, the full path in colMuted, and the select button in place of
  // either prepare button.
  std::filesystem::remove(app.settings.disc);
  for (bool pending : {false, true}) {
    app.settings.buildPending = pending;
    const auto runs = drawDisc(100 * kGiB);
    SCOPED_TRACE(joined(runs));
    const DrawnRun* notice =
        exactRun(runs, "The disc image is no longer where it was. Select it again.");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->colour, opaque(colWarn));
    const DrawnRun* path = exactRun(runs, app.settings.disc);
    ASSERT_TRUE(path) << "the full path of the missing image";
    EXPECT_EQ(path->colour, opaque(colMuted));
    EXPECT_TRUE(exactRun(runs, "Select your disc image…"));
    EXPECT_FALSE(exactRun(runs, "Prepare the game"));
    EXPECT_FALSE(exactRun(runs, "Continue preparing"));
  }
}

TEST_F(PlayTab, DiscVerdictBelowTheButtonAndHiddenWhileTheNextCheckRuns) {
  app.discCheck.discVerdict = literal("This file is not a PS2 disc image.");
  app.discCheck.discDetail = "no volume descriptor";
  auto runs = drawDisc(100 * kGiB);
  const DrawnRun* button = exactRun(runs, "Prepare the game");
  const DrawnRun* verdict = exactRun(runs, "This file is not a PS2 disc image.");
  ASSERT_TRUE(button && verdict) << joined(runs);
  EXPECT_EQ(verdict->colour, opaque(colBad));
  EXPECT_TRUE(exactRun(runs, "no volume descriptor"));
  // The verdict must lie wholly below the button: the button's bottom edge is above the verdict's
  // top edge.
  EXPECT_LT(button->max.y, verdict->min.y);

  // The running check is shown by the footer on every screen; an older verdict is not its own.
  scf::testing::markRunning(app, scf::TaskKind::discCheck, true);
  runs = drawDisc(100 * kGiB);
  scf::testing::markRunning(app, scf::TaskKind::discCheck, false);
  EXPECT_FALSE(exactRun(runs, "This file is not a PS2 disc image.")) << joined(runs);
}

TEST_F(PlayTab, StatusLinesFollowTheLanguageAndAStopIsSaidOnce) {
  buildGame();
  app.build.status = BuildRun::Status::ready;
  // The status text is kept as a message, not a finished string, so after switching to French it
  // is drawn as the French sentence with 0:32 filled in.
  app.build.statusText = message("The game is ready. Prepared in %s.", {literal("0:32")});
  setLanguage("fr");
  auto runs = drawTab();
  EXPECT_TRUE(exactRun(runs, "Le jeu est prêt. Préparé en 0:32.")) << joined(runs);
  EXPECT_FALSE(findRun(runs, "The game is ready")) << "made in English, drawn in French";
  setLanguage("en");

  app.settings.buildPending = true;
  app.build.status = BuildRun::Status::stopped;
  app.build.statusText = message("Stopped. Preparing continues from there next time.");
  runs = drawTab();
  EXPECT_TRUE(exactRun(runs, "Stopped. Preparing continues from there next time.")) << joined(runs);
  // While the stopped status line is shown, the section's own resume note is left out; once the
  // status is none and the text empty, the note comes back.
  EXPECT_FALSE(exactRun(runs, "It continues where it left off.")) << "said once, not twice";
  // After a restart there is no status line: the section says it.
  app.build.status = BuildRun::Status::none;
  app.build.statusText = {};
  runs = drawTab();
  EXPECT_TRUE(exactRun(runs, "It continues where it left off.")) << joined(runs);
}

TEST_F(PlayTab, StatusLineInItsOwnColour) {
  buildGame();
  app.build.status = BuildRun::Status::ready;
  app.build.statusText = message("The game is ready. Prepared in %s.", {literal("15:00")});
  auto runs = drawTab();
  const DrawnRun* status = exactRun(runs, "The game is ready. Prepared in 15:00.");
  ASSERT_TRUE(status) << joined(runs);
  // A ready status is drawn in colGood; a stopped one in colWarn, below the Continue preparing
  // button.
  EXPECT_EQ(status->colour, opaque(colGood));

  app.settings.buildPending = true;
  app.build.status = BuildRun::Status::stopped;
  app.build.statusText = message("Stopped. Preparing continues from there next time.");
  runs = drawTab();
  status = exactRun(runs, "Stopped. Preparing continues from there next time.");
  ASSERT_TRUE(status) << joined(runs);
  EXPECT_EQ(status->colour, opaque(colWarn));
  const DrawnRun* button = exactRun(runs, "Continue preparing");
  ASSERT_TRUE(button);
  EXPECT_GT(status->min.y, button->max.y);
}

TEST_F(PlayTab, RebuildCardWhenTheInstalledCodeIsNewer) {
  struct Case {
    bool built;
    bool pending;
    bool building;
    const char* releaseCommit;
    const char* version;
    const char* title;  // empty: no card
  };
  // The card shows only when the game is built, not pending, no build runs, and releaseCommit is
  // set and differs from builtFromCommit, which every row sets to "bbbb". With a version the title
  // names it; with an empty version the title is generic.
  const Case cases[] = {
      {true, false, false, "aaaa", "0.9.0", "Version 0.9.0 is installed."},
      {true, false, false, "aaaa", "", "New code is installed."},
      {true, false, true, "aaaa", "0.9.0", ""},
      {true, false, false, "bbbb", "0.9.0", ""},
      {true, false, false, "", "0.9.0", ""},
      {false, false, false, "aaaa", "0.9.0", ""},
      {true, true, false, "aaaa", "0.9.0", ""},
  };
  for (const Case& c : cases) {
    // The game folder is removed first so a build from an earlier row does not carry into the
    // unbuilt row; markRunning is set on every row, so the building flag is reset too.
    std::filesystem::remove_all(app.layout.gameDir);
    if (c.built) buildGame();
    app.settings.buildPending = c.pending;
    scf::testing::markRunning(app, scf::TaskKind::build, c.building);
    app.identity.releaseCommit = c.releaseCommit;
    app.identity.builtFromCommit = "bbbb";
    app.identity.releaseVersion = c.version;
    const auto runs = drawTab();
    SCOPED_TRACE(joined(runs));
    if (c.title[0] == '\0') {
      EXPECT_FALSE(findRun(runs, "installed."));
      EXPECT_FALSE(exactRun(runs, "Rebuild now"));
      continue;
    }
    const DrawnRun* title = exactRun(runs, c.title);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->colour, opaque(colWarn));
    EXPECT_TRUE(findRun(runs, "Rebuild the game to play it: only what changed is built again."));
    EXPECT_TRUE(exactRun(runs, "Rebuild now"));
    // None of these rows sets changelogText, so no notes button may appear.
    EXPECT_FALSE(exactRun(runs, "What's new")) << "no notes, no button";
  }
}

TEST_F(PlayTab, RebuildCardOffersTheNotesAndWaitsForTheGame) {
  buildGame();
  app.identity.releaseCommit = "aaaa";
  app.identity.builtFromCommit = "bbbb";
  app.identity.releaseVersion = "0.9.0";
  app.identity.changelogText = "- new\n";
  setLanguage("fr");
  auto runs = drawTab();
  EXPECT_TRUE(exactRun(runs, "La version 0.9.0 est installée.")) << joined(runs);
  const DrawnRun* notes = exactRun(runs, "Nouveautés");
  ASSERT_TRUE(notes);
  // clickRun clicks the French notes button while redrawing the tab, which must set showWhatsNew.
  clickRun(*notes, [&] { drawPlayTab(app, kContentWidth); });
  EXPECT_TRUE(app.showWhatsNew);

  // While the game runs, Play and Rebuild now are greyed: their ink keeps 102 of 255 alpha.
  setLanguage("en");
  scf::testing::markRunning(app, scf::TaskKind::game, true);
  runs = drawTab();
  for (const char* name : {"Play", "Rebuild now"}) {
    const DrawnRun* button = exactRun(runs, name);
    ASSERT_TRUE(button) << name;
    // Greyed buttons keep the same ink colour as the enabled Play, whose alpha is 255 once the
    // game stops.
    EXPECT_EQ(button->colour, IM_COL32(5, 11, 38, 102)) << name;
  }
  scf::testing::markRunning(app, scf::TaskKind::game, false);
  runs = drawTab();
  EXPECT_EQ(exactRun(runs, "Play")->colour, IM_COL32(5, 11, 38, 255));
}

TEST_F(PlayTab, GameFailureCard) {
  struct Case {
    const char* name;
    std::string crashReport;
    bool closedUnexpectedly;
    int exitCode;
    std::string startError;
    const char* title;  // empty: no card
    std::string detail;
    bool crashButton;
  };
  const std::string report = dir / "user/crashes/new.txt";
  // A closedUnexpectedly exit gives the detail "exit code N", negative codes included; a crash
  // report gives its path as the detail plus the crash-report button; a start error gives the
  // "could not start" title with its text; all fields empty give no card.
  const Case cases[] = {
      {"exit code", "", true, 3, "", "The game closed unexpectedly.", "exit code 3", false},
      {"negative code", "", true, -1073741819, "", "The game closed unexpectedly.",
       "exit code -1073741819", false},
      {"crash report", report, false, 0, "", "The game closed unexpectedly.", report, true},
      {"start error", "", false, 0, "Permission denied", "The game could not start.",
       "Permission denied", false},
      {"normal end", "", false, 0, "", "", "", false},
  };
  buildGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row sets all four game fields, so nothing carries over from the row before.
    app.game.crashReport = c.crashReport;
    app.game.closedUnexpectedly = c.closedUnexpectedly;
    app.game.gameExitCode = c.exitCode;
    app.game.startError = c.startError;
    const auto runs = drawTab();
    SCOPED_TRACE(joined(runs));
    if (c.title[0] == '\0') {
      EXPECT_FALSE(findRun(runs, "The game"));
      EXPECT_FALSE(exactRun(runs, "Open log"));
      continue;
    }
    const DrawnRun* title = exactRun(runs, c.title);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->colour, opaque(colBad));
    EXPECT_TRUE(exactRun(runs, c.detail));
    EXPECT_TRUE(exactRun(runs, "Open log"));
    EXPECT_TRUE(exactRun(runs, "Copy details")) << "the details to send, as for a failed build";
    // A start error asks to try again; every other failure asks to play again.
    EXPECT_TRUE(findRun(runs, c.startError.empty() ? "Play again." : "Try again."))
        << "what to do about it";
    EXPECT_EQ(exactRun(runs, "Open crash report") != nullptr, c.crashButton);
    // Play still showing proves the failure card is drawn in addition to the ready section, not in
    // its place.
    EXPECT_TRUE(exactRun(runs, "Play")) << "the card comes below the ready section";
  }
}

}  // namespace
}  // namespace scf
