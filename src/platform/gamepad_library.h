#pragma once

namespace scf {

// Keeps the system's pad library loaded until the process ends, called once SDL's gamepad
// support has started. On Windows SDL loads XInput for its pads and frees it when that support
// stops; wine's XInput ends a worker thread of its own on that unload and can unmap the code the
// worker is still returning through, so a launcher on its way out crashed (and, with wine's
// crash dialog, never ended). Nothing to do elsewhere.
void keepGamepadLibraryLoaded();

}  // namespace scf
