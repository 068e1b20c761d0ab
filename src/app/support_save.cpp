/*
 * Runs makeSupportPackage on a Worker and passes its result back through a mutex-guarded Shared
 * block. start makes a fresh Shared for each save, which the worker fills. poll, called from the
 * UI thread, copies path and error out once done is set and moves the state to saved or failed.
 * The lambda holds its own shared_ptr, so a worker outliving this object still writes into live
 * memory.
 */
#include "app/support_save.h"

#include <chrono>
#include <thread>
#include <utility>

namespace scf {

namespace {
constexpr auto kEndWait = std::chrono::seconds(2);
}  // namespace

SupportSave::SupportSave() = default;

SupportSave::~SupportSave() {
  // Setting stop makes supportMembers skip the files it has not reached yet.
  if (shared_) shared_->stop = true;
  worker_.stop(kEndWait);
}

void SupportSave::start(SupportInputs inputs, const std::string& file) {
  if (state_ == State::saving) return;
  // A worker from before has ended (its result was taken): it is joined at once.
  if (worker_.started()) worker_.join();
  shared_ = std::make_shared<Shared>();
  state_ = State::saving;
  path_.clear();
  error_ = {};
  worker_.start([shared = shared_, inputs = std::move(inputs), file](Worker::Signals&) {
    Message error;
    std::string path = makeSupportPackage(inputs, file, error, &shared->stop);
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->path = std::move(path);
    shared->error = std::move(error);
    shared->done = true;
  });
}

bool SupportSave::poll() {
  if (state_ != State::saving || !shared_) return false;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->done) return false;
  path_ = shared_->path;
  error_ = shared_->error;
  // makeSupportPackage returns an empty path only when it failed.
  state_ = path_.empty() ? State::failed : State::saved;
  return true;
}

bool SupportSave::wait(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // A state other than saving, idle included, returns true at once without waiting.
  while (state_ == State::saving) {
    if (poll()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace scf
