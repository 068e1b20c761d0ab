#pragma once

namespace scf {

struct App;

// "Save a support package": starts saving one on its worker (nothing while one is saved).
void saveSupportPackage(App& app);
// Once per turn: a save that ended is written to the log.
void supportTurn(App& app);

}  // namespace scf
