#pragma once

#include <string>
#include <vector>

#include "release/message.h"

namespace scf {

// One file of a zip: its name inside the package and its bytes.
struct ZipMember {
  std::string name;
  std::string bytes;
};

// Writes the members as a zip (deflated) at path. The zip is made under a temporary name beside
// it ("<path>.part") and renamed onto path only once it is whole, so a kill while it is written
// never leaves a partial package under the final name. False with one sentence in error when it
// could not be written (the temporary file is then removed).
bool writeZip(const std::string& path, const std::vector<ZipMember>& members, Message& error);

}  // namespace scf
