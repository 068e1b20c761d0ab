#include <windows.h>

#include "platform/append_file.h"
#include "platform/utf16_win32.h"

namespace scf {

AppendFile::~AppendFile() {
  close();
}

bool AppendFile::open(const std::string& path) {
  close();
  // Append-only access makes every write go to the end of the file, as O_APPEND does; others
  // may read, append, rename or remove it meanwhile (a support package, a second launcher).
  const HANDLE file = CreateFileW(widen(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &length)) {
    CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  size_ = static_cast<std::uint64_t>(length.QuadPart);
  return true;
}

bool AppendFile::append(std::string_view text) {
  if (handle_ == kClosed) return false;
  if (text.size() > (DWORD{1} << 30)) return false;
  DWORD written = 0;
  const bool ok = WriteFile(reinterpret_cast<HANDLE>(handle_), text.data(),
                            static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  size_ += written;
  return ok && written == text.size();
}

void AppendFile::close() {
  if (handle_ == kClosed) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kClosed;
}

}  // namespace scf
