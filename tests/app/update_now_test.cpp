// --update-now waits while another task runs, then installs; it is not lost to a refusal.
#include "app/update_now.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "platform/clock.h"
#include "support/release_host.h"
#include "support/running_tasks.h"
#include "support/test_support.h"
#include "ui/screen_layout.h"

namespace scf {
namespace {

TEST(UpdateNow, WaitsForTheRunningTaskThenStartsTheInstall) {
  // A local release host serves the release answers; an empty base means it did not start.
  testing::ReleaseHost host;
  ASSERT_FALSE(host.base().empty()) << "the release host did not start";
  testing::TempFolder dir;
  App app;
  layOutScreenApp(app, dir);
  // Downloads are directed to the local host.
  app.updateInstall.downloadPrefix = host.url("/none/");
  app.updateNow = true;
  app.updateCheck.start(host.url("/repos/ZavUdedaved/ZER_Avudud/releases/latest"), false);
  // The check runs in the background; the loop polls every 10 ms for up to 20 seconds until an
  // update is seen.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (app.updateCheck.view().state != kUpdateAvailable &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(app.updateCheck.view().state, kUpdateAvailable);

  // Each other task is marked running in turn: the install must stay idle, the request must stay
  // set, and no refusal may appear.
  for (TaskKind other : {TaskKind::build, TaskKind::discCheck, TaskKind::enhance, TaskKind::game}) {
    testing::markRunning(app, other, true);
    followUpdateNow(app);
    testing::markRunning(app, other, false);
    EXPECT_EQ(app.updateInstall.state(), TaskState::idle);
    EXPECT_TRUE(app.updateNow) << "the request waits";
    EXPECT_FALSE(app.refusal.active) << "an automatic request is no user's refused click";
  }

  // With nothing running the request is taken: the install starts downloading and updateNow is
  // cleared.
  followUpdateNow(app);
  EXPECT_TRUE(app.updateInstall.running());
  EXPECT_EQ(app.updateInstall.phase, UpdatePhase::downloading);
  EXPECT_FALSE(app.updateNow);
  // The download is stopped and its thread joined before the App goes away.
  app.updateInstall.stop(nowSeconds());
  app.updateInstall.downloader.join();
}

}  // namespace
}  // namespace scf
