// Which page the launcher shows: the screen and, on the screens with tabs, the tab. The
// operations in app/ choose screens from what a task reports, so the types and the state live
// here, below ui/, which draws the page; every change goes through Navigation::go.
#pragma once

namespace scf {

// The launcher's screens.
enum class Screen {
  missingFiles,  // the release lacks a file the launcher needs
  welcome,       // no disc image chosen yet
  main,          // the tabs, with Play's ordinary page
  preparing,     // the tabs, with Play showing the build running
  stopped,       // the tabs, with Play showing the failed build
};

// The tabs of the screens that have them.
enum class Tab { play, settings, maintenance };

// The tabs in their order along the header.
inline constexpr Tab kTabs[] = {Tab::play, Tab::settings, Tab::maintenance};
// The number of tabs, for the keys that step through them.
inline constexpr int kTabCount = 3;

// True for the screens that show the tabs (main, preparing, stopped).
bool hasTabs(Screen screen);

// The page on screen: the screen and the tab it shows (always play on a screen without tabs).
struct Page {
  Screen screen = Screen::welcome;
  Tab tab = Tab::play;
  bool operator==(const Page&) const = default;
};

// The current screen and tab. A change of the page shown queues one focus landing, which the
// main window takes when it draws the new page.
class Navigation {
 public:
  // The screen shown.
  Screen screen() const { return screen_; }
  // The tab chosen; it shows only on a screen with tabs.
  Tab tab() const { return tab_; }
  // The page shown: the screen, and the tab where the screen has tabs.
  Page page() const;

  // The one way to change the page: shows this screen and tab, and queues a focus landing when
  // what the user sees changes.
  void go(Screen screen, Tab tab);
  // Shows this screen, keeping the tab chosen.
  void go(Screen screen) { go(screen, tab_); }
  // Chooses this tab, keeping the screen.
  void showTab(Tab tab) { go(screen_, tab); }

  // The number of focus landings queued so far: the main window lands the focus when it grows.
  unsigned landingsQueued() const { return landings_; }

 private:
  Screen screen_ = Screen::welcome;
  Tab tab_ = Tab::play;
  unsigned landings_ = 0;
};

}  // namespace scf
