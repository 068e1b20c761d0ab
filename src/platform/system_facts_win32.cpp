/*
 * Reports the Windows version, the processor and the installed memory through Win32 calls. The
 * version comes from RtlGetVersion, looked up in ntdll at run time. The processor name comes from
 * the registry, and the logical processor count is appended in the same form as on POSIX.
 */
#include <windows.h>

#include <string>
#include <thread>

#include "platform/system_facts.h"
#include "platform/utf16_win32.h"

namespace scf {

namespace {

// RtlGetVersion tells the real version, where GetVersionEx is bent by the manifest.
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);

}  // namespace

std::string systemDescription() {
  OSVERSIONINFOW info{};
  // The size field must be filled in before the call so that the function knows which structure it
  // was given.
  info.dwOSVersionInfoSize = sizeof(info);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto getVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(
                                      GetProcAddress(ntdll, "RtlGetVersion")))
                                : nullptr;
  // If the function is not found or returns a nonzero status, the result is just "Windows", with
  // no version numbers.
  if (!getVersion || getVersion(&info) != 0) return "Windows";
  return "Windows " + std::to_string(info.dwMajorVersion) + "." +
         std::to_string(info.dwMinorVersion) + "." + std::to_string(info.dwBuildNumber);
}

std::string processorDescription() {
  wchar_t value[256] = {};
  // The size is in bytes and leaves out the last wchar_t, so the zero-filled final element always
  // remains a terminator.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  std::string name;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                   L"ProcessorNameString", RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS)
    name = narrow(value);
  // Trailing blanks are removed here so that ", N logical" follows the name directly.
  while (!name.empty() && name.back() == ' ')
    name.pop_back();
  const unsigned count = std::thread::hardware_concurrency();
  if (count > 0) name += (name.empty() ? "" : ", ") + std::to_string(count) + " logical";
  return name;
}

std::uint64_t memoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  // dwLength must be set before the call; 0 stands for unknown, as on POSIX.
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace scf
