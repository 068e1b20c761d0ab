/*
 * POSIX side of DownloadFile. A partial file is resumed only when it is a plain file of exactly
 * offset bytes; otherwise whatever is at the path is unlinked and a new file is created
 * exclusively. write loops until every byte is out. path_ is kept so remove can delete the file
 * after closing it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/download_file.h"
#include "platform/last_error.h"

namespace scf {

DownloadFile::~DownloadFile() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
}

bool DownloadFile::open(const std::string& path, std::uint64_t& offset, std::string& error) {
  path_ = path;
  if (offset != 0) {
    // O_NOFOLLOW makes the open fail on a symbolic link instead of following it, and the code
    // falls through to a fresh file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // With offset 1000 and a 999-byte file the part is refused, offset becomes 0 and the download
    // starts over.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) == offset &&
        ::lseek(fd, 0, SEEK_END) == static_cast<off_t>(offset)) {
      handle_ = fd;
      return true;
    }
    if (fd >= 0) ::close(fd);
    offset = 0;
  }
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = lastErrorText();
    return false;
  }
  handle_ = fd;
  return true;
}

bool DownloadFile::write(const char* data, std::size_t size, std::string& error) {
  const int fd = static_cast<int>(handle_);
  for (std::size_t written = 0; written < size;) {
    const ssize_t n = ::write(fd, data + written, size - written);
    // Interrupted before any byte was written: try the same part again.
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes would otherwise repeat forever, so it counts as a failure.
    if (n <= 0) {
      error = n < 0 ? lastErrorText() : std::string("the file could not be written");
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool DownloadFile::empty(std::string& error) {
  const int fd = static_cast<int>(handle_);
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    error = lastErrorText();
    return false;
  }
  return true;
}

bool DownloadFile::close(std::string& error) {
  const int fd = static_cast<int>(handle_);
  // handle_ is reset before closing, so the destructor never closes the descriptor a second time,
  // even after a failed close.
  handle_ = kClosed;
  if (::close(fd) != 0) {
    error = lastErrorText();
    return false;
  }
  return true;
}

void DownloadFile::remove() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
  handle_ = kClosed;
  ::unlink(path_.c_str());
}

}  // namespace scf
