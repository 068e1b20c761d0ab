#include <windows.h>

#include "platform/gamepad_library.h"

namespace scf {

void keepGamepadLibraryLoaded() {
  // The names SDL tries, newest first; only the one it loaded is there to be kept.
  const wchar_t* const names[] = {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"};
  for (const wchar_t* name : names) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, name, &module);
  }
}

}  // namespace scf
