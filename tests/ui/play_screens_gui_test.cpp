// The welcome, Play tab, preparing and stopped screens through the real window host under an X
// server; the screenshots stay in the build folder's artifacts/ui/ for a person to look at.
#include "platform/clock.h"
#include "prepare/disc_check.h"
#include "release/message.h"
#include "ui/palette.h"
#include "window_screens.h"

namespace scf {
namespace {

// PlayScreens adds nothing to WindowScreens: app, dir, buildGame and shoot all come from the base
// fixture, and the subclass only gives these cases their own name.
class PlayScreens : public WindowScreens {};

TEST_F(PlayScreens, WelcomeWithARefusedDisc) {
  app.nav.go(Screen::welcome);
  app.discCheck.checkedImage = dir / "discs/Scrapfury (Europe).iso";
  // The refusal verdict and the detail carry the same text. Each shoot call names a picture and
  // passes a palette colour that goes with what the screen should show, colBad for a refused disc.
  app.discCheck.discVerdict = discRefusalVerdict("this is the European release (SXES-90211)");
  app.discCheck.discDetail = "this is the European release (SXES-90211)";
  shoot("welcome-refused-disc", colBad);
}

TEST_F(PlayScreens, PreparingMidBuild) {
  app.nav.go(Screen::preparing);
  const double now = nowSeconds();
  BuildProgress& progress = app.progress;
  // The build is started 200 seconds back and every line is fed as if it arrived 60 seconds back,
  // so the screen has elapsed times that are not zero.
  progress.reset(now - 200.0);
  // The lines take verify, configure, tools and recompile to done, skip extract and leave packs at
  // 40 percent, so one picture holds done, skipped and running stages at once.
  for (const char* line :
       {"PROGRESS verify", "DONE verify in 0.6", "SKIP extract", "PROGRESS configure",
        "DONE configure in 74.2", "PROGRESS tools", "DONE tools in 9.8", "PROGRESS recompile",
        "DONE recompile in 3", "PROGRESS packs", "PERCENT packs 40"}) {
    progress.feed(line, now - 60.0);
  }
  shoot("preparing-mid-build", colGood);  // the done stages' ticks
}

TEST_F(PlayScreens, PlayTabReadyWithItsStatusLine) {
  app.nav.go(Screen::main);
  buildGame();
  app.build.status = BuildRun::Status::ready;
  app.build.statusText = message("The game is ready. Prepared in %s.", {literal("12:34")});
  shoot("play-ready", colGood);
}

TEST_F(PlayScreens, PlayTabAfterAStop) {
  app.nav.go(Screen::main);
  buildGame();
  // A stopped status is paired with buildPending, as the Play tab tests pair them.
  app.settings.buildPending = true;
  app.build.status = BuildRun::Status::stopped;
  app.build.statusText = message("Stopped. Preparing continues from there next time.");
  shoot("play-continue", colWarn);
}

TEST_F(PlayScreens, StoppedScreen) {
  app.nav.go(Screen::stopped);
  app.settings.buildPending = true;
  app.progress.reset(nowSeconds());
  app.progress.failedStage = "compile";
  app.progress.failureText = literal("cc1plus: fatal error: Killed signal terminated program");
  shoot("stopped", colBad);
}

TEST_F(PlayScreens, GameFailureCard) {
  app.nav.go(Screen::main);
  buildGame();
  app.game.crashReport = dir / "user/crashes/crash-2024-05-01.txt";
  app.game.gameExitCode = 3;
  shoot("game-crashed", colBad);
  // Clearing the crash report and setting closedUnexpectedly switches the card to the
  // unexpected-close case, and the language change makes this second picture French.
  app.game.crashReport.clear();
  app.game.closedUnexpectedly = true;
  setLanguage("fr");
  shoot("game-closed-fr", colBad);
}

}  // namespace
}  // namespace scf
