// The copy buttons answer a real click: a click made by the X server (not the GUI library's own
// events) on "Copy details" fills the clipboard and turns the label into "Copied" at once.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "main/frame_loop.h"
#include "release/tr.h"
#include "ui/layout_record.h"
#include "window/window.h"
#include "window_screens.h"

namespace scf {
namespace {

// The middle of the widget recorded as what in the last recorded frame; false when none.
bool centreOf(const std::string& what, ImVec2& centre) {
  for (const LayoutRect& rect : layoutRecord()) {
    if (rect.what == what) {
      centre = ImVec2((rect.min.x + rect.max.x) / 2.0f, (rect.min.y + rect.max.y) / 2.0f);
      return true;
    }
  }
  return false;
}

bool recorded(const std::string& what) {
  ImVec2 ignored;
  return centreOf(what, ignored);
}

using CopyFeedback = WindowScreens;

TEST_F(CopyFeedback, ARealClickOnCopyDetailsSaysCopied) {
#ifdef _WIN32
  GTEST_SKIP() << "xdotool drives an X server";
#else
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  app.nav.go(Screen::stopped);
  app.progress.reset(0.0);
  app.progress.failedStage = "compile";
  app.progress.failureText = literal("cc1plus: out of memory");
  SDL_SetClipboardText("before");
  startLayoutRecord();
  int turn = 0;
  bool clicked = false;
  double clickedAt = 0;
  bool sawCopied = false;
  std::string error;
  runFrameLoop(app, [&](App& a) {
    ++turn;
    if (!clicked && turn > 5) {
      ImVec2 centre;
      if (!centreOf("Copy details###copy-details", centre)) {
        if (turn > 200) {
          error = "Copy details was never drawn";
          a.quitConfirmed = true;
        }
        return;
      }
      int x = 0;
      int y = 0;
      SDL_GetWindowPosition(sdlWindow(), &x, &y);
      const float scale = SDL_GetWindowPixelDensity(sdlWindow());
      char command[160];
      std::snprintf(command, sizeof command, "xdotool mousemove %d %d click 1",
                    x + static_cast<int>(centre.x / scale), y + static_cast<int>(centre.y / scale));
      if (std::system(command) != 0) error = "xdotool failed";
      clicked = true;
      clickedAt = a.animTime;
      return;
    }
    if (clicked && recorded("Copied###copy-details")) sawCopied = true;
    if (clicked && (sawCopied || a.animTime - clickedAt > 1.0)) a.quitConfirmed = true;
  });
  stopLayoutRecord();
  ASSERT_EQ(error, "");
  EXPECT_TRUE(sawCopied) << "the label did not say Copied within a second of the click";
  char* text = SDL_GetClipboardText();
  const std::string copied = text ? text : "";
  SDL_free(text);
  EXPECT_NE(copied.find("cc1plus: out of memory"), std::string::npos) << copied;
#endif
}

}  // namespace
}  // namespace scf
