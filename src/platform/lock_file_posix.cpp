/*
 * Takes, writes, probes and gives up flock locks on POSIX systems, and checks whether a process is
 * alive with kill. take locks an opened file, then compares the file under the path with the
 * locked one and retries when the file was replaced. write and release act only on a held handle.
 * fileLockHeld probes with a brief shared lock.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/lock_file.h"

namespace scf {
namespace {

// Rounds of open, lock and compare before take reports busy.
constexpr int kAttempts = 8;

bool sameFile(const struct stat& first, const struct stat& second) {
  // Inode and device together name one file.
  return first.st_ino == second.st_ino && first.st_dev == second.st_dev;
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path) {
  release(false);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // O_NOFOLLOW refuses a final symbolic link; O_NONBLOCK keeps open from waiting on a FIFO,
    // which the S_ISREG test then rejects.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return Outcome::failed;
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      return Outcome::failed;
    }
    int locked = 0;
    do {
      locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const bool busy = errno == EWOULDBLOCK;
      close(fd);
      return busy ? Outcome::busy : Outcome::failed;
    }
    struct stat named {};
    // A holder that unlinked the file before letting go leaves this lock on a file the path no
    // longer names.
    if (stat(path.c_str(), &named) == 0 && sameFile(opened, named)) {
      handle_ = fd;
      path_ = path;
      return Outcome::taken;
    }
    close(fd);  // its holder deleted it while this waited: the path names another file now
  }
  // Every attempt found the file swapped out, so take reports busy.
  return Outcome::busy;
}

bool FileLock::write(const std::string& text) {
  if (!held()) return false;
  const int fd = static_cast<int>(handle_);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t size =
        pwrite(fd, text.data() + written, text.size() - written, static_cast<off_t>(written));
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) return false;
    written += static_cast<std::size_t>(size);
  }
  // Truncating cuts off whatever longer old text remains past the new text.
  return ftruncate(fd, static_cast<off_t>(text.size())) == 0;
}

void FileLock::release(bool removeFile) {
  if (!held()) return;
  // Unlinking before closing makes a waiting taker see the path name another file.
  if (removeFile) unlink(path_.c_str());
  close(static_cast<int>(handle_));
  handle_ = kNone;
  path_.clear();
}

bool fileLockHeld(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool held = false;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    int probe = 0;
    do {
      probe = flock(fd, LOCK_SH | LOCK_NB);
    } while (probe != 0 && errno == EINTR);
    // Only EWOULDBLOCK counts as held; other errors report the lock as not held.
    held = probe != 0 && errno == EWOULDBLOCK;
  }
  close(fd);  // also gives the shared lock up
  return held;
}

bool processAlive(std::uint32_t processId) {
  // Ids above 0x7fffffff would turn into negative pid_t values, which kill treats as process
  // groups; an id of 0 would target the caller's own group.
  if (processId == 0 || processId > 0x7fffffffu) return false;
  // EPERM means the process exists but belongs to someone else.
  return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

std::uint32_t currentProcessId() {
  return static_cast<std::uint32_t>(getpid());
}

}  // namespace scf
