// The launcher's background worker: started with a function, woken (a wake while busy is not
// lost), stopped within a bound, a stuck one left to end alone without holding its owner, and
// a worker destroyed while it runs asked to stop.
#include "platform/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace scf {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Far longer than any of these steps takes on a loaded machine: only a fault reaches it.
constexpr auto kGenerous = std::chrono::seconds(20);

// What a test's worker shares with the test; the worker holds its own share, even left alone.
struct Seen {
  std::atomic<int> wakes{0};
  std::atomic<bool> busy{false};     // inside a job
  std::atomic<bool> release{false};  // a held job goes on once this is set
  std::atomic<bool> ended{false};    // the function has returned
};

// Waits until done() holds, at most kGenerous; returns whether it held.
template <typename Done>
bool eventually(Done done) {
  const auto deadline = Clock::now() + kGenerous;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

// A worker that counts its wakes until asked to stop; the first job waits for release.
Worker::Body counting(const std::shared_ptr<Seen>& seen) {
  return [seen](Worker::Signals& signals) {
    while (signals.waitForWake()) {
      seen->busy = true;
      while (!seen->release)
        std::this_thread::sleep_for(milliseconds(1));
      ++seen->wakes;
      seen->busy = false;
    }
    seen->ended = true;
  };
}

TEST(Worker, EachWakeIsSeenAndAWakeWhileBusyIsKept) {
  auto seen = std::make_shared<Seen>();
  Worker worker;
  worker.start(counting(seen));
  EXPECT_TRUE(worker.started());
  EXPECT_TRUE(worker.running());
  worker.wake();
  ASSERT_TRUE(eventually([&] { return seen->busy.load(); }));
  // Woken again while busy: the worker looks once more when its job is done.
  worker.wake();
  seen->release = true;
  EXPECT_TRUE(eventually([&] { return seen->wakes == 2; }));
  EXPECT_TRUE(worker.stop(milliseconds(kGenerous)));
  EXPECT_EQ(seen->wakes, 2) << "a stop is no wake";
}

TEST(Worker, AWakeBeforeTheStartIsKeptForTheFirstRun) {
  auto seen = std::make_shared<Seen>();
  seen->release = true;
  Worker worker;
  worker.wake();
  worker.start(counting(seen));
  EXPECT_TRUE(eventually([&] { return seen->wakes == 1; }));
  EXPECT_TRUE(worker.stop(milliseconds(kGenerous)));
}

TEST(Worker, AWaitWithALimitGoesOnWhenTheLimitPasses) {
  auto seen = std::make_shared<Seen>();
  Worker worker;
  worker.start([seen](Worker::Signals& signals) {
    while (signals.waitForWake(milliseconds(5)))
      ++seen->wakes;
  });
  EXPECT_TRUE(eventually([&] { return seen->wakes >= 2; }));
  EXPECT_TRUE(worker.stop(milliseconds(kGenerous)));
}

TEST(Worker, StopEndsAWaitingWorkerAndJoinsIt) {
  auto seen = std::make_shared<Seen>();
  Worker worker;
  EXPECT_TRUE(worker.stop(milliseconds(0))) << "nothing to stop";
  worker.start(counting(seen));
  EXPECT_TRUE(worker.stop(milliseconds(kGenerous)));
  EXPECT_TRUE(seen->ended) << "joined: the function has returned";
  EXPECT_FALSE(worker.started());
  EXPECT_FALSE(worker.running());
  // Started again, it runs with fresh signals: not stopped at once.
  seen->ended = false;
  worker.start(counting(seen));
  EXPECT_TRUE(worker.running());
  std::this_thread::sleep_for(milliseconds(20));
  EXPECT_FALSE(seen->ended);
  EXPECT_TRUE(worker.stop(milliseconds(kGenerous)));
}

TEST(Worker, AStuckJobIsReportedAtTheBoundAndLeftToEndAlone) {
  auto seen = std::make_shared<Seen>();
  Worker worker;
  worker.start(counting(seen));
  worker.wake();
  ASSERT_TRUE(eventually([&] { return seen->busy.load(); }));
  const auto asked = Clock::now();
  EXPECT_FALSE(worker.stop(milliseconds(50)));
  EXPECT_GE(Clock::now() - asked, milliseconds(50)) << "it waited the bound";
  EXPECT_LT(Clock::now() - asked, kGenerous) << "and no more";
  EXPECT_FALSE(worker.started()) << "left to end alone";
  EXPECT_FALSE(worker.running());
  // Its job done, it sees the stop and ends on its own, with the state it holds.
  seen->release = true;
  EXPECT_TRUE(eventually([&] { return seen->ended.load(); }));
}

TEST(Worker, JoinWaitsForTheFunctionWithoutAskingItToStop) {
  auto seen = std::make_shared<Seen>();
  Worker worker;
  worker.start([seen](Worker::Signals& signals) {
    while (!seen->release)
      std::this_thread::sleep_for(milliseconds(1));
    seen->ended = !signals.stopRequested();
  });
  seen->release = true;
  worker.join();
  EXPECT_TRUE(seen->ended) << "it ran to its end, never asked to stop";
  EXPECT_FALSE(worker.started());
  EXPECT_FALSE(worker.running());
}

TEST(Worker, DestroyedWhileRunningItIsAskedToStopAndNeverWaitedFor) {
  auto seen = std::make_shared<Seen>();
  const auto destroyed = [&] {
    Worker worker;
    worker.start(counting(seen));
    worker.wake();
    EXPECT_TRUE(eventually([&] { return seen->busy.load(); }));
    return Clock::now();
  }();
  EXPECT_LT(Clock::now() - destroyed, kGenerous);
  EXPECT_FALSE(seen->ended);
  seen->release = true;
  // The stop was asked: once its job is done, the worker ends instead of waiting for a wake.
  EXPECT_TRUE(eventually([&] { return seen->ended.load(); }));

  // A waiting worker ends at once.
  auto idle = std::make_shared<Seen>();
  {
    Worker worker;
    worker.start(counting(idle));
  }
  EXPECT_TRUE(eventually([&] { return idle->ended.load(); }));
}

}  // namespace
}  // namespace scf
