#include <windows.h>

#include "platform/language.h"
#include "platform/utf16_win32.h"

namespace scf {

std::vector<std::string> desktopLanguages() {
  // The user's interface language as a name with its region ("pt-BR"), which says Brazilian
  // from European Portuguese.
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID lcid = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(lcid, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return {};
  return {narrow(name)};
}

}  // namespace scf
