#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "app/support_package.h"
#include "platform/worker.h"
#include "release/message.h"

namespace scf {

// Saves a support package on a worker, one at a time, beside whatever else runs (it only reads
// the files the tasks write). The UI thread starts it and takes its result once per turn.
class SupportSave {
 public:
  enum class State { idle, saving, saved, failed };

  SupportSave();
  // Asks a save still running to stop and waits a bounded time; one stuck on a hung drive is
  // left to end alone (it owns what it touches), never leaving a package under its final name.
  ~SupportSave();
  SupportSave(const SupportSave&) = delete;
  SupportSave& operator=(const SupportSave&) = delete;

  // Starts a save into the file given, or a new name in the Desktop or Downloads folder; does
  // nothing while one runs.
  void start(SupportInputs inputs, const std::string& file = {});
  // Takes the worker's result: true on the turn the save ended.
  bool poll();
  State state() const { return state_; }
  // Where the last package went, and why the last save failed.
  const std::string& path() const { return path_; }
  const Message& error() const { return error_; }
  // Waits up to seconds for a running save to end (tests and the text mode); true when ended.
  bool wait(double seconds);

 private:
  struct Shared {
    std::mutex mutex;
    bool done = false;
    std::string path;
    Message error;
    std::atomic<bool> stop{false};
  };
  State state_ = State::idle;
  std::string path_;
  Message error_;
  std::shared_ptr<Shared> shared_;
  Worker worker_;
};

}  // namespace scf
