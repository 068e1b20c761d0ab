#pragma once

namespace scf {

struct App;

// The update's end, on the turn it ended: once the new launcher runs, this one ends.
void updateEnded(App& app);

}  // namespace scf
