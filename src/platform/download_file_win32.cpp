/*
 * Windows side of DownloadFile, keeping the POSIX rules. An existing plain file of exactly offset
 * bytes is resumed; otherwise the path is deleted and a new file is created. Share mode 0 keeps
 * other openers out while the handle is open. Writes are split so that each WriteFile count fits a
 * DWORD.
 */
#include <windows.h>

#include <algorithm>

#include "platform/download_file.h"
#include "platform/last_error.h"
#include "platform/utf16_win32.h"

namespace scf {
namespace {

HANDLE asHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

DownloadFile::~DownloadFile() {
  if (handle_ != kClosed) CloseHandle(asHandle(handle_));
}

bool DownloadFile::open(const std::string& path, std::uint64_t& offset, std::string& error) {
  path_ = path;
  const std::wstring widePath = widen(path);
  if (offset != 0) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, so the attribute
    // check below sees the link and refuses it.
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    LARGE_INTEGER size{};
    LARGE_INTEGER end{};
    LARGE_INTEGER zero{};
    if (file != INVALID_HANDLE_VALUE &&
        GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
        GetFileSizeEx(file, &size) && static_cast<std::uint64_t>(size.QuadPart) == offset &&
        SetFilePointerEx(file, zero, &end, FILE_END)) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      return true;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    // A part that does not qualify is dropped, and the caller sees offset 0 and downloads from the
    // start.
    offset = 0;
  }
  // Deleting first clears an old file or link; CREATE_NEW then fails rather than opening anything
  // that appears at the path meanwhile.
  DeleteFileW(widePath.c_str());
  HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = lastErrorText();
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool DownloadFile::write(const char* data, std::size_t size, std::string& error) {
  HANDLE file = asHandle(handle_);
  for (std::size_t written = 0; written < size;) {
    // Each call writes at most 1 GiB (1 << 30 bytes); 3 GiB goes out in three calls.
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size - written, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file, data + written, part, &wrote, nullptr)) {
      error = lastErrorText();
      return false;
    }
    // A call that succeeds but writes nothing is treated as a failure, otherwise the loop would
    // never end.
    if (wrote == 0) {
      error = "the file could not be written";
      return false;
    }
    written += wrote;
  }
  return true;
}

bool DownloadFile::empty(std::string& error) {
  HANDLE file = asHandle(handle_);
  LARGE_INTEGER zero{};
  // Setting the end of file at position 0 cuts the file to nothing and leaves the next write at
  // the start.
  if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) {
    error = lastErrorText();
    return false;
  }
  return true;
}

bool DownloadFile::close(std::string& error) {
  HANDLE file = asHandle(handle_);
  // Marked closed first, so the destructor never closes the handle again, even after a failed
  // close.
  handle_ = kClosed;
  if (!CloseHandle(file)) {
    error = lastErrorText();
    return false;
  }
  return true;
}

void DownloadFile::remove() {
  if (handle_ != kClosed) CloseHandle(asHandle(handle_));
  handle_ = kClosed;
  DeleteFileW(widen(path_).c_str());
}

}  // namespace scf
