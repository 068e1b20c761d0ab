#pragma once

namespace scf {

struct App;

// The running work a quit would throw away, if any: the user is asked first.
enum class WorkAtQuit { none, build, enhance };
WorkAtQuit workLostByQuit(const App& app);

// A close request from the window or the desktop: asks the user (quitAsked) when work would be
// lost. True when the launcher may end now; a running installer always finishes first.
bool answerCloseRequest(App& app);

// The user chose to stop and quit: the running build and making run are stopped (their state
// saved as a stop saves it) and the launcher ends once nothing holds it.
void stopWorkForQuit(App& app, double now);

// A running installer: a half-installed release helps nobody, so the launcher waits for it.
bool installerRunning(const App& app);

}  // namespace scf
