#pragma once

#include <string>

namespace scf {

struct App;

// The Play tab after a failed build: what went wrong and what to do next.
void drawStoppedScreen(App& app, float contentWidth);

// What "Open log" opens: the failed stage's log when it exists, else the logs folder.
std::string stoppedLogTarget(const App& app);

// Forgets the screen's own state (the last "Copy details"), as at start-up; for the tests.
void resetStoppedScreen();

}  // namespace scf
