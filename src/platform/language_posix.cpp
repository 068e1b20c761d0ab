#include <algorithm>

#include "platform/env.h"
#include "platform/language.h"

namespace scf {

std::vector<std::string> desktopLanguages() {
  // The C library's own precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG.
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = getEnv(name);
    if (!locale.empty()) break;
  }
  std::vector<std::string> names;
  // gettext reads the LANGUAGE list first, except under the C locale, which means "no
  // translation".
  const bool cLocale = locale == "C" || locale == "POSIX" || locale.starts_with("C.");
  if (!cLocale && !locale.empty()) {
    const std::string list = getEnv("LANGUAGE");
    std::size_t start = 0;
    while (start <= list.size()) {
      const std::size_t end = std::min(list.find(':', start), list.size());
      if (end > start) names.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  if (!locale.empty()) names.push_back(locale);
  return names;
}

}  // namespace scf
