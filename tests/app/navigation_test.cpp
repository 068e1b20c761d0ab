#include "app/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace scf {
namespace {

constexpr std::array<Screen, 5> kScreens = {Screen::missingFiles, Screen::welcome, Screen::main,
                                            Screen::preparing, Screen::stopped};

std::string nameOf(const std::array<Screen, 5>& order) {
  std::string name;
  for (Screen screen : order)
    name += std::to_string(static_cast<int>(screen));
  return name;
}

// Every order of the screens, each visited from every tab: each change of the page shown queues
// exactly one landing, and going to the page already shown queues none.
TEST(NavigationTest, EachChangeOfPageQueuesExactlyOneLanding) {
  std::array<Screen, 5> order = kScreens;
  do {
    SCOPED_TRACE(nameOf(order));
    for (Tab tab : kTabs) {
      Navigation nav;
      for (Screen screen : order) {
        const Page before = nav.page();
        const unsigned queued = nav.landingsQueued();
        nav.go(screen, tab);
        EXPECT_EQ(nav.screen(), screen);
        EXPECT_EQ(nav.tab(), tab);
        EXPECT_EQ(nav.landingsQueued(), queued + (nav.page() == before ? 0u : 1u));
        nav.go(screen, tab);
        EXPECT_EQ(nav.landingsQueued(), queued + (nav.page() == before ? 0u : 1u))
            << "the same page again queues nothing";
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

// A tab shows only on the screens with tabs: choosing one elsewhere changes nothing on screen
// and queues no landing, and the page it names is Play's.
TEST(NavigationTest, TabsCountOnlyWhereTheyShow) {
  for (Screen screen : kScreens) {
    SCOPED_TRACE(static_cast<int>(screen));
    Navigation nav;
    nav.go(screen, Tab::play);
    for (Tab tab : kTabs) {
      const unsigned queued = nav.landingsQueued();
      const Tab was = nav.tab();
      nav.showTab(tab);
      EXPECT_EQ(nav.tab(), tab) << "the choice is kept for when the tabs show";
      EXPECT_EQ(nav.screen(), screen);
      EXPECT_EQ(nav.page().tab, hasTabs(screen) ? tab : Tab::play);
      EXPECT_EQ(nav.landingsQueued(), queued + (hasTabs(screen) && tab != was ? 1u : 0u));
    }
  }
}

// The screens keep the chosen tab when only the screen changes (a build ending on Settings stays
// on Settings), and show it again when the tabs come back.
TEST(NavigationTest, AChangeOfScreenKeepsTheTab) {
  Navigation nav;
  nav.go(Screen::main, Tab::maintenance);
  for (Screen screen : {Screen::preparing, Screen::stopped, Screen::welcome, Screen::main}) {
    nav.go(screen);
    EXPECT_EQ(nav.tab(), Tab::maintenance) << static_cast<int>(screen);
  }
  EXPECT_EQ(nav.page(), (Page{Screen::main, Tab::maintenance}));
}

}  // namespace
}  // namespace scf
