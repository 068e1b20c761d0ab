/*
 * Writes settings files on a worker once it is started: save keeps the newest text of each path in
 * a shared map and wakes the worker, which writes them with writeFileAtomic and records each
 * result; flush waits for the map to empty. The state sits in a shared_ptr the worker also holds,
 * so it outlives a writer whose worker is still stuck.
 */
#include "release/settings_writer.h"

#include <chrono>
#include <utility>

#include "platform/atomic_file.h"

namespace scf {

namespace {
// How long the launcher's exit waits for its last settings to reach the disk.
constexpr auto kExitWait = std::chrono::seconds(2);
}  // namespace

SettingsWriter::SettingsWriter() : shared_(std::make_shared<Shared>()) {}

SettingsWriter::~SettingsWriter() {
  // Bounded by kExitWait; the worker still writes what is pending before it ends.
  worker_.stop(kExitWait);
}

void SettingsWriter::start() {
  if (!worker_.started()) {
    worker_.start([shared = shared_](Worker::Signals& signals) { work(shared, signals); });
  }
}

bool SettingsWriter::save(const std::string& path, std::string text) {
  if (!worker_.started()) return writeFileAtomic(path, text);
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // A text not yet written for this path is replaced, so only the newest reaches the disk.
    shared_->pending[path] = std::move(text);
  }
  worker_.wake();
  return true;
}

bool SettingsWriter::flush(double seconds) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  return shared_->idle.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    // The trailing check makes a timeout, or the worker's end, count as success only when nothing
    // is left pending.
    return (shared_->pending.empty() && !shared_->writing) || shared_->ended;
  }) && shared_->pending.empty();
}

bool SettingsWriter::failed(const std::string& path) const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  const auto entry = shared_->failed.find(path);
  return entry != shared_->failed.end() && entry->second;
}

void SettingsWriter::work(const std::shared_ptr<Shared>& shared, Worker::Signals& signals) {
  // Asked to stop, the worker still writes what is pending: the launcher's last settings.
  bool going = true;
  while (going) {
    going = signals.waitForWake();
    writePending(*shared);
  }
  std::lock_guard<std::mutex> lock(shared->mutex);
  shared->ended = true;
  shared->idle.notify_all();
}

void SettingsWriter::writePending(Shared& shared) {
  std::unique_lock<std::mutex> lock(shared.mutex);
  while (!shared.pending.empty()) {
    auto first = shared.pending.begin();
    const std::string path = first->first;
    const std::string text = std::move(first->second);
    shared.pending.erase(first);
    // writing stays true while the lock is released for the disk write, so a flush cannot see an
    // empty map before this text is on disk.
    shared.writing = true;
    lock.unlock();
    const bool ok = writeFileAtomic(path, text);
    lock.lock();
    shared.writing = false;
    // A later good write of the same path clears its failure.
    shared.failed[path] = !ok;
    shared.idle.notify_all();
  }
}

}  // namespace scf
