#pragma once

#include <string>
#include <string_view>

namespace scf {

// The text with the user's home folder written as "~" wherever a path begins with it (followed
// by a separator or by anything that cannot continue a folder name). Both slashes count as
// separators, and letters are compared without case, as Windows paths are spelled either way.
std::string homeAsTilde(std::string_view text, const std::string& home);

// What the launcher writes for others to read: the home folder as "~" and, beyond it, the login
// name nowhere (each occurrence, in any case, becomes "<user>").
std::string withoutUser(std::string_view text, const std::string& home, const std::string& name);

}  // namespace scf
