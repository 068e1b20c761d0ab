// The window steps aside for the game and comes back exactly where it was, under a real window
// manager (openbox on the test's display), game after game.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "window/window.h"

#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace scf {
namespace {

bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

#ifndef _WIN32
// Openbox managing the test's display for the test's life.
class WindowManager {
 public:
  // True once openbox manages the display: it has named itself on the root window. An openbox
  // that could not open the display (it happens now and then just after another client has
  // gone) is started again.
  bool start() {
    const double deadline = nowSeconds() + 30.0;
    while (nowSeconds() < deadline) {
      if (pid_ <= 0 && !spawn()) return false;
      if (managing()) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
      SDL_Delay(50);
    }
    return false;
  }
  bool spawn() {
    const char* argv[] = {"openbox", "--sm-disable", nullptr};
    if (posix_spawnp(&pid_, "openbox", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
      return true;
    }
    pid_ = -1;
    return false;
  }
  static bool managing() {
    FILE* out = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r");
    if (!out) return false;
    char text[256] = {};
    const bool read = std::fgets(text, sizeof text, out) != nullptr;
    pclose(out);
    return read && std::strstr(text, "window id") != nullptr;
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};
#endif

struct Place {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Place& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Place& place) {
  return out << place.width << "x" << place.height << "+" << place.x << "+" << place.y;
}

Place placeNow() {
  Place place;
  SDL_GetWindowPosition(sdlWindow(), &place.x, &place.y);
  SDL_GetWindowSize(sdlWindow(), &place.width, &place.height);
  return place;
}

// Turns (events, then a frame) for the given time, as the frame loop does.
void turnFor(double seconds) {
  const double end = nowSeconds() + seconds;
  while (nowSeconds() < end) {
    pollEvents();
    beginFrame();
    endFrame("");
    SDL_Delay(10);
  }
}

TEST(WindowPlace, TheWindowComesBackWhereItWasAfterEachGame) {
#ifdef _WIN32
  GTEST_SKIP() << "openbox is an X11 window manager";
#else
  if (!haveDisplay()) GTEST_SKIP() << "no X display";
  WindowManager manager;
  ASSERT_TRUE(manager.start()) << "openbox did not take the display";
  std::string error;
  ASSERT_TRUE(openWindow("SCF Launcher", 1120, 760, 1.0f, error)) << error;
  turnFor(1.0);
  const Place before = placeNow();
  for (int game = 1; game <= 3; ++game) {
    hideWindow();
    turnFor(0.3);
    showWindow();
    turnFor(0.7);
    EXPECT_EQ(placeNow(), before) << "after game " << game;
  }
  closeWindow();
#endif
}

}  // namespace
}  // namespace scf
