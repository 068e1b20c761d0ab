/*
 * Runs a body on its own thread, sharing a Signals object with the owner. The Signals mutex guards
 * the woken, stop and ended flags, and its condition variable is notified on every change. The
 * owner sets woken_ in wake() and stop_ in stop(); the thread sets ended_ once the body returns,
 * and stop() waits for that. The thread holds its own shared_ptr to Signals, so a thread left
 * running keeps its flags after a restart.
 */
#include "platform/worker.h"

#include <utility>

#include "platform/bounded_join.h"

namespace scf {

bool Worker::Signals::waitForWake() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A wake given before the wait returns at once, because woken_ stays set until it is taken.
  changed_.wait(lock, [&] { return stop_ || woken_; });
  // A stop takes priority over a pending wake, which is then left untaken.
  if (stop_) return false;
  woken_ = false;
  return true;
}

bool Worker::Signals::waitForWake(std::chrono::duration<double> limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  // On timeout with neither flag set, the code falls through and returns true.
  changed_.wait_for(lock, limit, [&] { return stop_ || woken_; });
  if (stop_) return false;
  woken_ = false;
  return true;
}

bool Worker::Signals::stopRequested() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stop_;
}

Worker::Worker() : signals_(std::make_shared<Signals>()) {}

Worker::~Worker() {
  stop(std::chrono::milliseconds(0));
}

void Worker::start(Body body) {
  bool used = false;
  {
    std::lock_guard<std::mutex> lock(signals_->mutex_);
    // ended_ is also set for a thread that was only joined, so its signals are replaced as well; a
    // wake given before the first run leaves both flags false and is kept.
    used = signals_->stop_ || signals_->ended_;
  }
  // Signals a thread has used are never used again: one left to end alone still reads them.
  if (used) signals_ = std::make_shared<Signals>();
  // thread_ must not be joinable here, because assigning over a joinable std::thread calls
  // std::terminate. The lambda captures the shared_ptr, not this.
  thread_ = std::thread([signals = signals_, body = std::move(body)] {
    body(*signals);
    // ended_ is set under the mutex and notified so that a stop() waiting on it wakes.
    std::lock_guard<std::mutex> lock(signals->mutex_);
    signals->ended_ = true;
    signals->changed_.notify_all();
  });
}

void Worker::wake() {
  std::lock_guard<std::mutex> lock(signals_->mutex_);
  signals_->woken_ = true;
  signals_->changed_.notify_all();
}

bool Worker::stop(std::chrono::milliseconds limit) {
  // A Worker that was never started, or was already stopped or joined, has nothing to wait for.
  if (!thread_.joinable()) return true;
  std::unique_lock<std::mutex> lock(signals_->mutex_);
  signals_->stop_ = true;
  signals_->changed_.notify_all();
  return joinWithin(thread_, lock, signals_->changed_, signals_->ended_, limit);
}

void Worker::join() {
  // No stop is requested, so a body that only waits for wakes keeps this call waiting.
  if (thread_.joinable()) thread_.join();
}

bool Worker::running() const {
  if (!thread_.joinable()) return false;
  std::lock_guard<std::mutex> lock(signals_->mutex_);
  // After a stop() that could not join, the thread is still held but stop_ is set, so this returns
  // false.
  return !signals_->stop_ && !signals_->ended_;
}

}  // namespace scf
