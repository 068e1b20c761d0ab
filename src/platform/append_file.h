#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scf {

// A plain file that only grows, written at its end. Each append is one write of the whole text
// at the end of the file, so a process killed while it writes loses at most that text and never
// damages what was written before; another process appending to the same file does not
// interleave within a line.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens (making it when missing) the plain file at the UTF-8 path. False when it cannot be
  // opened, or is not a plain file (a folder, a FIFO, a device): nothing is written there.
  bool open(const std::string& path);
  // Appends the text in one write; false when the write failed or was cut short.
  bool append(std::string_view text);
  // The file's size as seen when it was opened, plus what this object appended since.
  std::uint64_t size() const { return size_; }
  bool isOpen() const { return handle_ != kClosed; }
  void close();

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
  std::uint64_t size_ = 0;
};

}  // namespace scf
