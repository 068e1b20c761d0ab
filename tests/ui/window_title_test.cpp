// The window's title tells a build's progress, so a minimised launcher shows it in the task bar.
#include "ui/window_title.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "release/tr.h"
#include "support/running_tasks.h"

namespace scf {
namespace {

TEST(WindowTitle, LeadsWithTheBuildsPercentageWhileItRuns) {
  struct Case {
    bool building;
    double doneWeight;  // of the stages' 100
    bool french;
    const char* title;
  };
  const Case cases[] = {
      {false, 0, false, "SCF Launcher"},         {true, 0, false, "0% – SCF Launcher"},
      {true, 42.7, false, "42% – SCF Launcher"}, {true, 42.7, true, "42 % – SCF Launcher"},
      {true, 100, false, "100% – SCF Launcher"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    App app;
    testing::markRunning(app, TaskKind::build, c.building);
    app.progress.reset(0.0);
    app.progress.stages.clear();
    Stage done;
    done.key = "compile";
    done.state = kStageDone;
    done.weight = c.doneWeight;
    Stage rest;
    rest.key = "stage";
    rest.weight = 100 - c.doneWeight;
    app.progress.stages = {done, rest};
    setLanguage(c.french ? "fr" : "en");
    EXPECT_EQ(windowTitle(app), c.title);
  }
  setLanguage("en");
}

}  // namespace
}  // namespace scf
