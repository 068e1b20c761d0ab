#include "platform/gamepad_library.h"

namespace scf {

void keepGamepadLibraryLoaded() {}

}  // namespace scf
