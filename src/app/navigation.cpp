/*
 * Works out the page shown by folding the tab to play on screens without tabs, so only a change
 * the user can actually see counts a focus landing.
 */
#include "app/navigation.h"

namespace scf {

bool hasTabs(Screen screen) {
  switch (screen) {
    case Screen::missingFiles:
    case Screen::welcome:
      return false;
    case Screen::main:
    case Screen::preparing:
    case Screen::stopped:
      return true;
  }
  return false;
}

Page Navigation::page() const {
  return Page{screen_, hasTabs(screen_) ? tab_ : Tab::play};
}

void Navigation::go(Screen screen, Tab tab) {
  const Page before = page();
  screen_ = screen;
  tab_ = tab;
  if (page() != before) ++landings_;
}

}  // namespace scf
