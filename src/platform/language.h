#pragma once

#include <string>
#include <vector>

namespace scf {

// The desktop user's languages as locale names ("pt_BR.UTF-8", "de-DE"), most preferred first;
// empty when the desktop names none. Linux: the LANGUAGE list, then LC_ALL, LC_MESSAGES or LANG
// (the first set), as gettext reads them; Windows: the user's interface language.
std::vector<std::string> desktopLanguages();

}  // namespace scf
