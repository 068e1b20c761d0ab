#pragma once

namespace scf {

struct App;

// Starts the built game when the task table lets it, clearing the last build's status line.
void launchGame(App& app);

}  // namespace scf
