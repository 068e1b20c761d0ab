#include <windows.h>

#include "platform/lock_file.h"
#include "platform/utf16_win32.h"

namespace scf {
namespace {

// The locked byte lies far past the file's text, which others read while it is locked.
constexpr DWORD kRangeStartHigh = 0;
constexpr DWORD kRangeStartLow = 0x40000000;

OVERLAPPED lockRange() {
  OVERLAPPED range{};
  range.Offset = kRangeStartLow;
  range.OffsetHigh = kRangeStartHigh;
  return range;
}

HANDLE asHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

FileLock::Outcome FileLock::take(const std::string& path) {
  release(false);
  // Without FILE_SHARE_DELETE: nobody deletes or replaces the file while it is open here, so the
  // path names the locked file for as long as it is held.
  HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder answers "access denied" too: it is no lock file, now or later.
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Outcome::failed;
    // Being deleted by its last holder, or open by one that denies sharing.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? Outcome::busy
                                                                            : Outcome::failed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    CloseHandle(file);
    return Outcome::failed;
  }
  OVERLAPPED range = lockRange();
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Outcome::busy
                                                                      : Outcome::failed;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  path_ = path;
  return Outcome::taken;
}

bool FileLock::write(const std::string& text) {
  if (!held()) return false;
  HANDLE file = asHandle(handle_);
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  DWORD written = 0;
  if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      written != text.size()) {
    return false;
  }
  return SetEndOfFile(file) != 0;
}

void FileLock::release(bool removeFile) {
  if (!held()) return;
  HANDLE file = asHandle(handle_);
  OVERLAPPED range = lockRange();
  UnlockFileEx(file, 0, 1, 0, &range);
  CloseHandle(file);
  handle_ = kNone;
  // Fails while anyone has it open: whoever opened it meanwhile then takes it.
  if (removeFile) DeleteFileW(widen(path_).c_str());
  path_.clear();
}

bool fileLockHeld(const std::string& path) {
  HANDLE file =
      CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  OVERLAPPED range = lockRange();
  bool held = false;
  if (GetFileType(file) == FILE_TYPE_DISK) {
    if (LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
      UnlockFileEx(file, 0, 1, 0, &range);
    } else {
      held = GetLastError() == ERROR_LOCK_VIOLATION;
    }
  }
  CloseHandle(file);
  return held;
}

bool processAlive(std::uint32_t processId) {
  if (processId == 0) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return alive;
}

std::uint32_t currentProcessId() {
  return static_cast<std::uint32_t>(GetCurrentProcessId());
}

}  // namespace scf
