#include "update/install_lock.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/file_read.h"
#include "platform/utf8_path.h"

namespace scf {
namespace {

// How long a lock written for another process counts as being handed over to it.
constexpr std::chrono::seconds kHandOver{30};
// How long a busy lock is tried again: a holder() question holds it for an instant.
constexpr int kBusyTries = 5;
constexpr std::chrono::milliseconds kBusyPause{20};

// The process id a lock file holds; 0 when it holds none (empty, damaged, unreadable).
std::uint32_t lockOwner(const std::string& path) {
  const std::optional<std::string> text = readSmallFile(path, 64);
  if (!text) return 0;
  std::uint64_t id = 0;
  bool digits = false;
  for (const char c : *text) {
    if (c >= '0' && c <= '9') {
      id = id * 10 + static_cast<std::uint64_t>(c - '0');
      digits = true;
      if (id > 0xffffffffu) return 0;
    } else if (c != '\n' && c != '\r' && c != ' ') {
      return 0;
    }
  }
  return digits ? static_cast<std::uint32_t>(id) : 0;
}

// Whether the free lock at path names a live process it was handed to a moment ago.
bool beingHandedOver(const std::string& path, std::uint32_t named) {
  if (named == 0 || named == currentProcessId() || !processAlive(named)) return false;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(utf8Path(path), error);
  if (error) return false;
  const auto age = std::filesystem::file_time_type::clock::now() - written;
  return age < kHandOver && age > -kHandOver;
}

}  // namespace

std::string InstallLock::pathIn(const std::string& updateFolder) {
  return utf8String(utf8Path(updateFolder) / "launcher-update.lock");
}

std::uint32_t InstallLock::holder(const std::string& updateFolder) {
  const std::string path = pathIn(updateFolder);
  if (fileLockHeld(path)) {
    const std::uint32_t named = lockOwner(path);
    return named != 0 ? named : kUnnamedHolder;
  }
  const std::uint32_t named = lockOwner(path);
  return beingHandedOver(path, named) ? named : 0;
}

bool InstallLock::take(const std::string& updateFolder, std::uint32_t& holder) {
  release();
  holder = 0;
  const std::string path = pathIn(updateFolder);
  for (int attempt = 0; attempt < kBusyTries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kBusyPause);
    switch (file_.take(path)) {
      case FileLock::Outcome::failed:
        return false;
      case FileLock::Outcome::busy:
        holder = lockOwner(path);
        continue;
      case FileLock::Outcome::taken:
        break;
    }
    const std::uint32_t named = lockOwner(path);
    if (beingHandedOver(path, named)) {
      file_.release(false);
      holder = named;
      return false;
    }
    if (!file_.write(std::to_string(currentProcessId()) + "\n")) {
      file_.release(true);
      return false;
    }
    path_ = path;
    owner_ = currentProcessId();
    holder = 0;
    return true;
  }
  return false;
}

void InstallLock::handTo(std::uint32_t processId) {
  if (!file_.held() || processId == 0) return;
  if (!file_.write(std::to_string(processId) + "\n")) return;
  owner_ = processId;
  file_.release(false);
}

void InstallLock::release() {
  if (path_.empty()) return;
  if (file_.held()) {
    file_.release(true);
  } else {
    // Handed over: the process it went to deletes it when it ends, unless it was killed.
    std::error_code error;
    FileLock probe;
    if (std::filesystem::exists(std::filesystem::symlink_status(utf8Path(path_), error)) &&
        probe.take(path_) == FileLock::Outcome::taken) {
      const std::uint32_t named = lockOwner(path_);
      probe.release(named == 0 || (named == owner_ && !processAlive(owner_)));
    }
  }
  path_.clear();
  owner_ = 0;
}

}  // namespace scf
