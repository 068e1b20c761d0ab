#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace scf {

// The file a download writes (on Windows shared with nobody while it is open). Closed when it
// goes, if close was not called.
class DownloadFile {
 public:
  DownloadFile() = default;
  ~DownloadFile();
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  // Opens the file at the UTF-8 path to write: with offset other than 0, the partial file to go
  // on from when it is a plain file of exactly offset bytes (written after them); else a fresh
  // empty one, and offset becomes 0. A link planted at the path is replaced, never followed.
  // False with the reason when no file could be opened.
  bool open(const std::string& path, std::uint64_t& offset, std::string& error);
  // Appends all of data; false with the reason when the file takes no more.
  bool write(const char* data, std::size_t size, std::string& error);
  // Cuts the file back to nothing, for a download that starts again; false with the reason.
  bool empty(std::string& error);
  // Closes the file; false with the reason when closing failed.
  bool close(std::string& error);
  // Closes the file if it is open, and deletes it.
  void remove();

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
  std::string path_;
};

}  // namespace scf
