#pragma once

namespace scf {

struct App;

// Starts the built game when the task table lets it, clearing the last build's status line and
// the last game's kept failure.
void launchGame(App& app);

// The game's end, on the turn it ended: a game that closed unexpectedly is kept in launcher.ini
// until the next play, so the Play tab still says so after a restart.
void gameEnded(App& app);

// At start: the last game's kept failure shows on the Play tab again.
void restoreGameFailure(App& app);

}  // namespace scf
