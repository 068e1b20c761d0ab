#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/process.h"
#include "task/task.h"

namespace scf {

struct ReleaseLayout;

// What the game needs from the window that starts it: out of the way while the game runs.
class GameHost {
 public:
  virtual ~GameHost() = default;
  virtual void hideWindow() = 0;
  virtual void showWindow() = 0;
};

// The built game: started free-standing, the launcher's window hidden while it runs, its end
// and its crash report noticed afterwards. A run that left a crash report or a failing exit code
// failed; any other end succeeded. The game is the player's: a stop does not end it.
class GameRun : public Task {
 public:
  ChildProcess process;
  bool windowHiddenForGame = false;
  std::set<std::string> knownReports;  // crash reports present when the game started
  std::string crashReport;             // the new crash report of the last run
  std::int32_t gameExitCode = 0;
  bool closedUnexpectedly = false;
  std::string startError;

  // Starts the game of the layout, noting the crash reports already there; the window is hidden
  // only when the game started (startError says why it did not). The host outlives the run.
  void launch(const ReleaseLayout& layout, GameHost& host);

  // Its poll does nothing until the game's process has ended, then reads its outcome and shows
  // the window again.
 private:
  bool onStop(double now) override;
  void onPoll(double now) override;
  std::string crashesDir_;
  GameHost* host_ = nullptr;
};

}  // namespace scf
