// The frame loop's waker: workers call it from their threads, and the window host removes it
// before the window's event queue goes, which must then no longer be in use.
#include "platform/ui_wake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace scf {
namespace {

std::atomic<int> wakes{0};
std::atomic<bool> inWaker{false};
std::atomic<bool> letGo{false};
std::atomic<bool> wakerReturned{false};

void countingWaker() {
  ++wakes;
}

// Stays inside until the test lets it go.
void heldWaker() {
  inWaker = true;
  while (!letGo)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  wakerReturned = true;
}

bool waitFor(const std::atomic<bool>& flag) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!flag && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return flag;
}

TEST(UiWake, CallsTheInstalledWakerAndNothingOnceRemoved) {
  wakes = 0;
  wakeUi();
  setUiWaker(countingWaker);
  wakeUi();
  std::thread([] { wakeUi(); }).join();
  setUiWaker(nullptr);
  wakeUi();
  EXPECT_EQ(wakes, 2);
}

TEST(UiWake, RemovingWaitsForAWorkerInsideTheWaker) {
  inWaker = letGo = wakerReturned = false;
  setUiWaker(heldWaker);
  std::thread worker([] { wakeUi(); });
  ASSERT_TRUE(waitFor(inWaker));
  bool returnedFirst = false;
  std::thread host([&] {
    setUiWaker(nullptr);
    returnedFirst = wakerReturned;
  });
  // The host's call waits while the worker is inside; let the worker go after a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  letGo = true;
  worker.join();
  host.join();
  EXPECT_TRUE(returnedFirst) << "the waker was removed while a worker was still inside it";
}

}  // namespace
}  // namespace scf
