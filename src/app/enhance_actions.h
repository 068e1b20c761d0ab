#pragma once

namespace scf {

struct App;

// Starts making (remove false) or removing the texture pack when the task table lets it. A making
// run is noted in launcher.ini until it ends by itself, so that a launcher started after it was
// stopped (or ended under it) can say so.
void startEnhance(App& app, bool remove);

// The texture run's end, on the turn it ended: a run that ended by itself (done, or failed) is no
// longer pending; a stopped one stays so.
void enhanceEnded(App& app);

// At start: a making run that did not end by itself says on the panel that it was stopped.
void restoreEnhanceStop(App& app);

// Switches the game's use of the pack on or off and saves video.ini.
void setTexturePackOn(App& app, bool on);

}  // namespace scf
