/*
 * POSIX side of AppendFile. The descriptor is opened with O_APPEND, so each write goes to the end
 * even while another writer appends. size_ starts from fstat and grows by every byte written.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/append_file.h"

namespace scf {

AppendFile::~AppendFile() {
  close();
}

bool AppendFile::open(const std::string& path) {
  close();
  // Not blocking: a FIFO planted at the path must not hold the caller until a reader comes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return false;
  struct stat info {};
  // The check runs on the opened descriptor, so it tests what was actually opened; a folder, FIFO
  // or device at the path is closed again.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool AppendFile::append(std::string_view text) {
  if (handle_ == kClosed) return false;
  ssize_t written = -1;
  do {
    written = ::write(static_cast<int>(handle_), text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  // A short write still adds its bytes to size_ but returns false.
  if (written > 0) size_ += static_cast<std::uint64_t>(written);
  return written == static_cast<ssize_t>(text.size());
}

void AppendFile::close() {
  if (handle_ == kClosed) return;
  ::close(static_cast<int>(handle_));
  handle_ = kClosed;
}

}  // namespace scf
