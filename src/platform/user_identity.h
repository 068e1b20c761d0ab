#pragma once

#include <string>

namespace scf {

// Who runs the launcher, so that what it writes for others to read can leave it out: the home
// folder (HOME, USERPROFILE on Windows) and the login name (USER or LOGNAME, USERNAME on
// Windows), each from the system's account record when the environment lacks it; empty when
// unknown. They read the environment: UI thread only.
std::string userHomeFolder();
std::string userLoginName();

}  // namespace scf
