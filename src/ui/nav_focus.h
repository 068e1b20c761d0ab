// Where the keyboard and pad focus lands: on every change of screen, tab or state the new page's
// main action takes the focus (or, on a page without one, its first control), so Tab, the arrows
// and the pad work at once, without a click first.
#pragma once

#include "app/navigation.h"

namespace scf {

// The page as the focus sees it: a change of screen or tab (each one queued by Navigation::go)
// or of what the page offers lands the focus on the new page.
struct FocusPlace {
  Page page;
  unsigned landingsQueued = 0;  // Navigation::landingsQueued()
  bool gameReady = false;       // the game is built and no rebuild is pending
  bool discChecking = false;
  bool gameRunning = false;
  bool discExists = false;
  bool operator==(const FocusPlace&) const = default;
};

// Starts a frame of the main window. A place different from the last frame's asks for the focus
// to land on the new page; it lands once no dialog is open. cursorShown: the focus ring is shown
// where it lands (the last input came from the keyboard or a pad).
void beginFocusFrame(const FocusPlace& place, bool cursorShown);
// Right after a page's main action: it takes the default focus, and the focus when it is asked.
void mainAction();
// What the layout record calls the main action's rectangle.
inline constexpr const char* kMainActionRecord = "[main action]";
// Right after any control in the card's body: the first one takes the focus asked for, when the
// page has no main action.
void offerFocus();
// True when the focus is on the last control the card's body drew so far in this frame (moving
// down from it finds nothing more to focus in the body).
bool focusOnLastBodyControl();
// Ends the frame: a landing asked for is done (or waits for the open dialog to close).
void endFocusFrame();
// True when a dialog or a list was open at the end of the last frame or is open now: Escape and
// the pad's B then belong to it.
bool popupOpenOrJustClosed();
// How many landings the main window has asked for in this GUI context, for the tests that check
// a change of page asks exactly once.
int focusLandingsAsked();

}  // namespace scf
