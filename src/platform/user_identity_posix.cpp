/*
 * Finds the home folder and login name from the environment first, and otherwise from the account
 * record of the real user ID.
 */
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/env.h"
#include "platform/user_identity.h"

namespace scf {

namespace {

// The account record's field, read with a buffer of our own (getpwuid's is shared).
std::string accountField(bool home) {
  // The record's strings are stored in this buffer; if 16 KiB is too small, the call fails and the
  // field is empty.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A nonzero return is an error, and zero with found still null means there is no record for this
  // user ID; both give an empty field.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
    return {};
  const char* value = home ? entry.pw_dir : entry.pw_name;
  return value ? value : "";
}

}  // namespace

std::string userHomeFolder() {
  std::string home = getEnv("HOME");
  if (home.empty()) home = accountField(true);
  // Trailing slashes are dropped while "/" itself is kept: "/home/a//" becomes "/home/a".
  while (home.size() > 1 && home.back() == '/')
    home.pop_back();
  return home;
}

std::string userLoginName() {
  std::string name = getEnv("USER");
  if (name.empty()) name = getEnv("LOGNAME");
  if (name.empty()) name = accountField(false);
  return name;
}

}  // namespace scf
