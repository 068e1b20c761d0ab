/*
 * Reads the home folder and login name from USERPROFILE and USERNAME only.
 */
#include "platform/env.h"
#include "platform/user_identity.h"

namespace scf {

std::string userHomeFolder() {
  std::string home = getEnv("USERPROFILE");
  // At least three characters are kept, so "C:\" stays a drive root.
  while (home.size() > 3 && (home.back() == '\\' || home.back() == '/'))
    home.pop_back();
  return home;
}

std::string userLoginName() {
  return getEnv("USERNAME");
}

}  // namespace scf
