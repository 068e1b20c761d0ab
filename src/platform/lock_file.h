#pragma once

#include <cstdint>
#include <string>

namespace scf {

// A file locked with the system's own lock (flock on Linux, LockFileEx on Windows): the system
// gives the lock up when its holder ends, however it ends. Other processes may read the file
// while it is locked (on Windows the locked range lies far past any text it holds).
class FileLock {
 public:
  enum class Outcome { taken, busy, failed };

  FileLock() = default;
  ~FileLock() { release(false); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // Opens the regular file at path (made when missing; a link is refused) and takes its lock
  // without waiting. The lock taken is that of the file the path names once it is locked: a
  // file deleted or replaced meanwhile (by a holder that was giving it up) is let go and the path
  // tried again. busy: another holder (this process's other FileLocks included) has it.
  Outcome take(const std::string& path);
  bool held() const { return handle_ != kNone; }
  // Replaces the locked file's text.
  bool write(const std::string& text);
  // Gives the lock up. With removeFile the file goes too: on Linux before the lock is given up
  // (whoever waited on it then finds the path names another file), on Windows after, and only
  // when nobody else has it open.
  void release(bool removeFile);

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
  std::string path_;
};

// Whether some holder has the lock of the file at path (false when there is no such file).
// Asking takes a shared lock for an instant: a taker at that very instant finds it busy.
bool fileLockHeld(const std::string& path);

// True while a process with this id exists (a process id the system may give again after its
// end: callers accept that rare mistake on the safe side).
bool processAlive(std::uint32_t processId);

// This process's id.
std::uint32_t currentProcessId();

}  // namespace scf
