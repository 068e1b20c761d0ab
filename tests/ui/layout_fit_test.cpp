// Every screen and tab, in both languages, at the window sizes the launcher allows and at two
// scales, checked from the widgets' own rectangles: nothing reaches into the footer or out of
// the window, and a card body that does not fit scrolls inside the card with a hint.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "app/file_facts.h"
#include "headless_gui.h"
#include "imgui_internal.h"
#include "platform/clock.h"
#include "platform/gaming_mode.h"
#include "prepare/disc_check.h"
#include "release/tr.h"
#include "screen_layout.h"
#include "support/running_tasks.h"
#include "support/test_support.h"
#include "ui/layout_record.h"
#include "ui/main_window.h"
#include "ui/nav_focus.h"
#include "ui/widgets/answer_view.h"
#include "update/update_check.h"
#include "window/window_size.h"

namespace scf {
namespace {

struct ShownScreen {
  const char* name;
  void (*setUp)(App& app, const testing::TempFolder& dir);
};

void buildGame(App& app) {
  testing::writeFile(app.layout.gameExe, "game");
  testing::writeFile(app.layout.bootFile, "boot");
}

const ShownScreen kScreens[] = {
    {"welcome", [](App& a, const testing::TempFolder&) { a.nav.go(Screen::welcome); }},
    {"missing files",
     [](App& a, const testing::TempFolder&) {
       a.nav.go(Screen::missingFiles);
       a.missingItem = "source/tools/scf_build.py";
     }},
    {"play ready",
     [](App& a, const testing::TempFolder&) {
       a.nav.go(Screen::main);
       buildGame(a);
     }},
    {"play not ready", [](App& a, const testing::TempFolder&) { a.nav.go(Screen::main); }},
    {"preparing",
     [](App& a, const testing::TempFolder&) {
       a.nav.go(Screen::preparing);
       scf::testing::markRunning(a, scf::TaskKind::build, true);
       a.progress.reset(1000.0);
       for (const char* line :
            {"PROGRESS verify", "DONE verify in 0.6", "PROGRESS configure", "PERCENT configure 50"})
         a.progress.feed(line, 1010.0);
     }},
    {"stopped",
     [](App& a, const testing::TempFolder&) {
       a.nav.go(Screen::stopped);
       a.progress.reset(0.0);
       a.progress.failedStage = "compile";
       a.progress.failureText = literal("cc1plus: out of memory");
       a.progress.outputLines = {"PROGRESS compile", "ERROR compile cc1plus: out of memory"};
     }},
    {"settings",
     [](App& a, const testing::TempFolder&) {
       a.nav.go(Screen::main);
       a.nav.showTab(Tab::settings);
       buildGame(a);
       a.videoSaved = true;
     }},
    {"settings while preparing",
     [](App& a, const testing::TempFolder&) {
       a.nav.go(Screen::preparing);
       a.nav.showTab(Tab::settings);
       scf::testing::markRunning(a, scf::TaskKind::build, true);
       a.progress.reset(1000.0);
     }},
    {"maintenance",
     [](App& a, const testing::TempFolder&) {
       a.nav.go(Screen::main);
       a.nav.showTab(Tab::maintenance);
     }},
};

struct Size {
  float width, height;  // points
};
const Size kSizes[] = {{980, 700}, {1120, 760}, {1280, 800}, {1920, 1080}};

class LayoutFit : public ::testing::Test {
 protected:
  void TearDown() override {
    stopLayoutRecord();
    setLanguage("en");
  }

  // A fresh App showing the screen, drawn until it settles; the last frame is recorded.
  void show(const ShownScreen& screen, std::string_view code) {
    setLanguage(code);
    app = std::make_unique<App>();
    layOutScreenApp(*app, dir);
    std::filesystem::remove_all(app->layout.gameDir);
    app->identity.displayVersion = "0.8.0";
    app->identity.changelogText = "- one\n";
    screen.setUp(*app, dir);
    app->lastInput = lastInput;
    lookAtFilesNow(*app);
    draw();
    draw();
    record();
  }
  void draw() {
    gui->bareFrame([&] { drawMainWindow(*app); });
  }
  void record() {
    startLayoutRecord();
    draw();
    stopLayoutRecord();
  }

  std::unique_ptr<HeadlessGui> gui;
  testing::TempFolder dir;
  std::unique_ptr<App> app;
  // The pad's hints stand in the footer after a pad input.
  InputKind lastInput = InputKind::none;

  void expectThePadReachesEveryControl();
};

// Says what is wrong with the recorded frame, or nothing.
std::string misfits(float scale, ImVec2 window) {
  const float footerTop = window.y - kFooterBand * scale;
  const CardBodyRecord& card = cardBodyRecord();
  std::string faults;
  auto fault = [&](const LayoutRect& rect, const char* why) {
    faults += "'" + rect.what + "' " + why + " (" + std::to_string(rect.min.x) + ", " +
              std::to_string(rect.min.y) + ")-(" + std::to_string(rect.max.x) + ", " +
              std::to_string(rect.max.y) + ")\n";
  };
  if (!card.present) return "no card was drawn\n";
  if (card.cardMax.y > footerTop) faults += "the card reaches into the footer\n";
  if (card.clipMax.y > footerTop) faults += "the card's body reaches into the footer\n";
  const float slack = 0.5f;
  for (const LayoutRect& rect : layoutRecord()) {
    if (rect.what.empty()) continue;
    if (rect.inScrollBody) {
      if (rect.min.x < card.clipMin.x - slack || rect.max.x > card.clipMax.x + slack)
        fault(rect, "is cut by the card's side");
      if (!card.scrolls &&
          (rect.min.y < card.clipMin.y - slack || rect.max.y > card.clipMax.y + slack))
        fault(rect, "is cut by the card's edge although it does not scroll");
      continue;
    }
    if (rect.min.x < -slack || rect.min.y < -slack || rect.max.x > window.x + slack ||
        rect.max.y > window.y + slack)
      fault(rect, "leaves the window");
    if (rect.part == LayoutPart::footer) {
      if (rect.min.y < card.cardMax.y) fault(rect, "(footer) overlaps the card");
    } else if (rect.max.y > footerTop + slack) {
      fault(rect, "reaches into the footer");
    }
    if (rect.part == LayoutPart::header && rect.max.y > card.cardMin.y + slack)
      fault(rect, "(header) overlaps the card");
  }
  return faults;
}

TEST_F(LayoutFit, EveryScreenFitsAtEverySizeInEveryLanguage) {
  for (float scale : {1.0f, 2.0f}) {
    gui.reset();  // the old one puts the scale back when it goes
    gui = std::make_unique<HeadlessGui>(scale, ImVec2(1120.0f * scale, 760.0f * scale));
    for (const Size& size : kSizes) {
      const ImVec2 window(size.width * scale, size.height * scale);
      ImGui::GetIO().DisplaySize = window;
      for (const ShownScreen& screen : kScreens) {
        for (const Language& each : languages()) {
          const std::string code(each.code);
          SCOPED_TRACE(std::string(screen.name) + " " + code + " " +
                       std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) +
                       " scale " + std::to_string(int(scale)));
          show(screen, code);
          EXPECT_EQ(misfits(scale, window), "");
          const CardBodyRecord card = cardBodyRecord();
          EXPECT_EQ(card.moreHint, card.scrolls) << "at the top, a body that scrolls says so";
          if (!card.scrolls) continue;

          // End shows the rest: the lowest widget comes into view and the hint goes.
          gui->pressKey(ImGuiKey_End, [&] { drawMainWindow(*app); });
          record();
          float lowest = 0.0f;
          for (const LayoutRect& rect : layoutRecord())
            if (rect.inScrollBody) lowest = std::max(lowest, rect.max.y);
          EXPECT_LE(lowest, cardBodyRecord().clipMax.y + 0.5f) << "End reaches the bottom";
          EXPECT_FALSE(cardBodyRecord().moreHint);
          EXPECT_EQ(misfits(scale, window), "");
          gui->pressKey(ImGuiKey_Home, [&] { drawMainWindow(*app); });
        }
      }
    }
    EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
  }
}

// The window sizes a player meets: the default window on screens of 980 × 700, 1120 × 760 and
// 1280 × 800 opens smaller than the screen, and the minimum, the default and larger ones.
const Size kWindowSizes[] = {{940, 620},  {980, 700},  {1080, 680}, {1120, 720},
                             {1120, 760}, {1280, 800}, {1920, 1080}};

// Whether the recorded frame shows the rectangle recorded as what (the main action, an answer)
// whole inside the card's visible body; empty when it does, else why not.
std::string visibleInCard(const char* what) {
  const CardBodyRecord& card = cardBodyRecord();
  for (const LayoutRect& rect : layoutRecord()) {
    if (rect.what != what) continue;
    const bool inside = rect.min.y >= card.clipMin.y - 0.5f &&
                        rect.max.y <= card.clipMax.y + 0.5f &&
                        rect.min.x >= card.clipMin.x - 0.5f && rect.max.x <= card.clipMax.x + 0.5f;
    if (inside) return "";
    return std::string(what) + " (" + std::to_string(rect.min.y) + "-" +
           std::to_string(rect.max.y) + ") is outside the card's view (" +
           std::to_string(card.clipMin.y) + "-" + std::to_string(card.clipMax.y) + ")";
  }
  return std::string("nothing was recorded as ") + what;
}

// Every page's main action is in view without scrolling, at every window size down to the
// smallest, in both languages, for a mouse user whose page does not follow a focus ring.
TEST_F(LayoutFit, TheMainActionIsInViewAtEveryWindowSize) {
  lastInput = InputKind::mouse;
  for (const Size& size : kWindowSizes) {
    gui.reset();
    gui = std::make_unique<HeadlessGui>(1.0f, ImVec2(size.width, size.height));
    for (const ShownScreen& screen : kScreens) {
      const std::string name = screen.name;
      if (name.rfind("settings", 0) == 0 || name == "maintenance" || name == "missing files")
        continue;  // their first control is the page's top
      for (const Language& each : languages()) {
        const std::string code(each.code);
        SCOPED_TRACE(name + " " + code + " " + std::to_string(int(size.width)) + "x" +
                     std::to_string(int(size.height)));
        show(screen, code);
        EXPECT_EQ(visibleInCard(kMainActionRecord), "");
        EXPECT_EQ(misfits(1.0f, ImVec2(size.width, size.height)), "");
      }
    }
  }
}

// The language can be changed from every screen, from the header: beside the tabs where there
// are tabs.
TEST_F(LayoutFit, TheLanguageSwitchIsInTheHeaderOfEveryScreen) {
  gui = std::make_unique<HeadlessGui>(1.0f, ImVec2(1120.0f, 760.0f));
  for (const ShownScreen& screen : kScreens) {
    for (const Language& each : languages()) {
      const std::string code(each.code);
      SCOPED_TRACE(std::string(screen.name) + " " + code);
      show(screen, code);
      const std::string label = std::string(each.ownName) + "###lang";
      bool found = false;
      for (const LayoutRect& rect : layoutRecord())
        found = found || (rect.what == label && rect.part == LayoutPart::header);
      EXPECT_TRUE(found);
      EXPECT_EQ(misfits(1.0f, ImVec2(1120.0f, 760.0f)), "");
    }
  }
}

// What the player just caused is in view without scrolling: a refused disc's sentence wherever
// the disc was chosen, and the answer of "Check for updates" at the bottom of Maintenance.
TEST_F(LayoutFit, TheAnswerToWhatThePlayerDidComesIntoView) {
  lastInput = InputKind::mouse;
  double checkStarted = 100.0;
  const auto refuse = [&](App& a) {
    a.discCheck.checkedImage = dir / "discs/scrapfury-europe.iso";
    a.discCheck.discDetail = "this is the European disc (SXES-90211)";
    a.discCheck.discVerdict = literal("refused");
    a.discCheck.verdictKind = DiscCheck::Verdict::refused;
    a.discCheck.startedAt = ++checkStarted;
  };
  struct Case {
    const char* name;
    const ShownScreen* screen;
    bool updateAnswer;  // else a refused disc
  };
  const Case cases[] = {{"welcome, refused disc", &kScreens[0], false},
                        {"play, refused disc", &kScreens[3], false},
                        {"maintenance, refused disc", &kScreens[8], false},
                        {"maintenance, update check", &kScreens[8], true}};
  for (const Size& size : kWindowSizes) {
    gui.reset();
    gui = std::make_unique<HeadlessGui>(1.0f, ImVec2(size.width, size.height));
    for (const Case& c : cases) {
      for (const Language& each : languages()) {
        const std::string code(each.code);
        SCOPED_TRACE(std::string(c.name) + " " + code + " " + std::to_string(int(size.width)) +
                     "x" + std::to_string(int(size.height)));
        show(*c.screen, code);
        if (c.updateAnswer) {
          // A closed port answers at once: the check fails with the system's reason.
          app->updateCheck.start("http://127.0.0.1:9/releases/latest", true);
          const double deadline = nowSeconds() + 30.0;
          while (app->updateCheck.view().state == kUpdateChecking && nowSeconds() < deadline)
            draw();
          ASSERT_EQ(app->updateCheck.view().state, kUpdateFailed);
        } else {
          refuse(*app);
        }
        draw();
        draw();
        record();
        EXPECT_EQ(visibleInCard(kAnswerRecord), "");
        EXPECT_EQ(misfits(1.0f, ImVec2(size.width, size.height)), "");
      }
    }
  }
}

// The footer's pieces (links, version, the pad's hints, the notices at its right end) never
// overlap one another.
std::string footerOverlaps() {
  std::string faults;
  const std::vector<LayoutRect>& rects = layoutRecord();
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const LayoutRect& a = rects[i];
      const LayoutRect& b = rects[j];
      if (a.part != LayoutPart::footer || b.part != LayoutPart::footer) continue;
      if (a.what.empty() || b.what.empty()) continue;
      if (a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y)
        faults += "'" + a.what + "' overlaps '" + b.what + "'\n";
    }
  }
  return faults;
}

// Down on the pad's D-pad, again and again, walks the body's controls, and the body scrolls so
// that each focused one is in view.
void LayoutFit::expectThePadReachesEveryControl() {
  ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_HasGamepad;
  ImGuiContext& g = *GImGui;
  float scrolled = 0.0f;
  for (int step = 0; step < 24; ++step) {
    gui->pressKey(ImGuiKey_GamepadDpadDown, [&] { drawMainWindow(*app); });
    draw();
    ImGuiWindow* window = g.NavWindow;
    ASSERT_NE(window, nullptr);
    if (!(window->Flags & ImGuiWindowFlags_ChildWindow)) break;  // past the body
    const ImRect focused = ImGui::WindowRectRelToAbs(window, window->NavRectRel[0]);
    EXPECT_GE(focused.Min.y, window->InnerClipRect.Min.y - 0.5f) << "step " << step;
    EXPECT_LE(focused.Max.y, window->InnerClipRect.Max.y + 0.5f) << "step " << step;
    scrolled = std::max(scrolled, window->Scroll.y);
  }
  EXPECT_GT(scrolled, 0.0f) << "the body never followed the focus down";
}

// In the Steam Deck's gaming mode the launcher fills the 1280 × 800 screen at scale 1: every page
// fits there whole, in both languages, with the pad's hints in the footer.
TEST_F(LayoutFit, TheDeckScreenInGamingModeShowsEveryPageWhole) {
  testing::EnvGuard env;
  env.set("XDG_CURRENT_DESKTOP", "gamescope");
  env.set("SteamDeck", "1");
  ASSERT_TRUE(gamingModeSession());
  const WindowPlan plan = planWindow(1120, 760, 0.0f, 1.0f, true, 1280, 800);
  ASSERT_EQ(plan.scale, 1.0f);
  lastInput = InputKind::gamepad;
  for (const ShownScreen& screen : kScreens) {
    for (const Language& each : languages()) {
      const std::string code(each.code);
      SCOPED_TRACE(std::string(screen.name) + " " + code);
      // A fresh window each time: the focus starts on the page, as after a change of page.
      gui.reset();
      gui = std::make_unique<HeadlessGui>(plan.scale, ImVec2(1280.0f, 800.0f));
      show(screen, code);
      EXPECT_EQ(misfits(1.0f, ImVec2(1280.0f, 800.0f)), "");
      EXPECT_EQ(footerOverlaps(), "");
      EXPECT_FALSE(cardBodyRecord().scrolls)
          << "the page is taller than the Deck's card: " << cardBodyRecord().contentHeight << " in "
          << cardBodyRecord().clipMax.y - cardBodyRecord().clipMin.y;
      if (cardBodyRecord().scrolls) expectThePadReachesEveryControl();
      bool hints = false;
      for (const LayoutRect& rect : layoutRecord())
        hints = hints || rect.what == tr("Back");
      EXPECT_TRUE(hints);
    }
  }
  EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
}

TEST_F(LayoutFit, TheWheelAndPageKeysScrollASettingsBodyThatDoesNotFit) {
  gui = std::make_unique<HeadlessGui>(1.0f, ImVec2(980.0f, 700.0f));
  show(kScreens[6], "fr");
  ASSERT_TRUE(cardBodyRecord().scrolls) << "French Settings at 980 × 700 is taller than its card";
  const CardBodyRecord card = cardBodyRecord();
  auto bodyScroll = [&] {
    for (ImGuiWindow* w : GImGui->Windows)
      if (w->Active && std::string(w->Name).find("##card-body") != std::string::npos)
        return w->Scroll.y;
    return -1.0f;
  };
  EXPECT_EQ(bodyScroll(), 0.0f);
  gui->moveMouse(
      ImVec2((card.clipMin.x + card.clipMax.x) / 2, (card.clipMin.y + card.clipMax.y) / 2));
  draw();
  ImGui::GetIO().AddMouseWheelEvent(0.0f, -1.0f);
  draw();
  draw();
  const float wheeled = bodyScroll();
  EXPECT_GT(wheeled, 0.0f) << "the wheel scrolls the body";

  gui->pressKey(ImGuiKey_Home, [&] { drawMainWindow(*app); });
  draw();
  EXPECT_EQ(bodyScroll(), 0.0f) << "Home goes back to the top";
  gui->pressKey(ImGuiKey_PageDown, [&] { drawMainWindow(*app); });
  draw();
  EXPECT_GT(bodyScroll(), 0.0f) << "Page Down scrolls";
  EXPECT_TRUE(gui->errors().empty()) << gui->errors().front();
}

TEST_F(LayoutFit, WideWindowsCentreTheColumn) {
  gui = std::make_unique<HeadlessGui>(1.0f, ImVec2(1900.0f, 1040.0f));
  show(kScreens[6], "en");
  const CardBodyRecord& card = cardBodyRecord();
  EXPECT_FLOAT_EQ(card.cardMin.x, 430.0f);
  EXPECT_FLOAT_EQ(card.cardMax.x, 1470.0f);
  float tabsRight = 0.0f, creditLeft = 1e9f, footerLeft = 1e9f;
  for (const LayoutRect& rect : layoutRecord()) {
    if (rect.part == LayoutPart::header) {
      tabsRight = std::max(tabsRight, rect.max.x);
      creditLeft = std::min(creditLeft, rect.min.x);
    }
    if (rect.part == LayoutPart::footer) footerLeft = std::min(footerLeft, rect.min.x);
  }
  EXPECT_NEAR(tabsRight, 1470.0f, 8.5f) << "the tabs end over the card's right edge";
  EXPECT_NEAR(creditLeft, 430.0f, 0.5f) << "the credit starts over the card's left edge";
  EXPECT_NEAR(footerLeft, 428.0f, 0.5f);
}

}  // namespace
}  // namespace scf
