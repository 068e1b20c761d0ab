#pragma once

#include <string>

namespace scf {

// --support-package [file]: makes the support package without opening the window (for a
// launcher whose window cannot open) and adds a line saying where it went, or why it could not
// be made, to text. True when it was made.
bool runSupportPackage(const std::string& releaseFolder, const std::string& file,
                       std::string& text);

}  // namespace scf
