/*
 * Checks the Maintenance tab by drawing it through ScreenTest and reading back the drawn text
 * runs, whose text, alpha and position show which rows appear, which buttons are enabled and what
 * the version line says. Fixed UpdateCheckView values built by checkIn drive the line for each
 * check state. The last test starts a real check against SilentHost, a loopback listener that
 * accepts connections and never answers, then hangs up so the check fails. MaintenanceFolders puts
 * a recording xdg-open first on PATH and reads back the folders it was asked to open. Several
 * tests run again in French through setLanguage.
 */
#include "ui/screens/maintenance_tab.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "screen_fixture.h"
#include "support/running_tasks.h"
#include "ui/screens/installed_version_line.h"

namespace scf {
namespace {

// Polls until done() holds, for at most ten seconds.
bool waitFor(const std::function<bool()>& done) {
  // The deadline uses steady_clock, so changes to the wall clock cannot stretch or cut the wait.
  // done() is tested before the deadline, so a condition that already holds returns at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

#ifndef _WIN32
// A release host on the loopback that takes connections and never answers, so a check stays
// running until the test lets it fail.
class SilentHost {
 public:
  SilentHost() {
    // The zeroed address leaves the port at 0, so the system picks a free port, which getsockname
    // reads back afterwards.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Any failed step returns early with port_ still 0.
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentHost() { hangUp(); }
  SilentHost(const SilentHost&) = delete;
  SilentHost& operator=(const SilentHost&) = delete;

  std::string url() const {
    // Only the port varies; the host answers nothing, whatever path is asked.
    return "http://127.0.0.1:" + std::to_string(port_) + "/repos/o/r/releases/latest";
  }

  // Takes the connections that arrive within the wait; returns how many were taken so far.
  int accepted(int waitMs) {
    // The first poll waits up to waitMs. Once a connection is taken the wait drops to 0, so the
    // loop only drains connections that are already queued.
    pollfd ready{listener_, POLLIN, 0};
    while (listener_ >= 0 && ::poll(&ready, 1, waitMs) == 1) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) break;
      // Eight descriptors are kept; beyond that each new one goes into the last slot, while count_
      // still counts every connection, so the returned number stays exact.
      connections_[count_ < 8 ? count_ : 7] = connection;
      ++count_;
      waitMs = 0;
    }
    return count_;
  }

  // Closes every connection and the listener: a waiting client sees the connection end.
  void hangUp() {
    // Closes only the stored slots, at most eight. Resetting count_ and listener_ means a later
    // call, such as the destructor's after an explicit hangUp, closes nothing twice.
    for (int i = 0; i < count_ && i < 8; ++i)
      ::close(connections_[i]);
    count_ = 0;
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  int connections_[8] = {};
  int count_ = 0;
};
#endif

class MaintenanceTab : public ScreenTest {
 protected:
  std::vector<DrawnRun> drawTab() {
    // Parks the mouse outside the window, so no hover state changes a button's colour before it is
    // read.
    gui->moveMouse(ImVec2(-100.0f, -100.0f));
    return draw([&] { drawMaintenanceTab(app, kContentWidth); });
  }
  std::vector<DrawnRun> drawTab(const UpdateCheckView& check) {
    gui->moveMouse(ImVec2(-100.0f, -100.0f));
    // This overload draws with the given check view instead of the app's own.
    return draw([&] { drawMaintenanceTab(app, check, kContentWidth); });
  }

  // Whether the button with this label is drawn enabled (a disabled one keeps 102 of 255
  // alpha on its label).
  static bool enabledButton(const std::vector<DrawnRun>& runs, const char* label) {
    const DrawnRun* run = exactRun(runs, label);
    EXPECT_TRUE(run) << label;
    // Alpha is the byte at IM_COL32_A_SHIFT: 255 counts as enabled, and the 102 of a disabled
    // label does not.
    return run != nullptr && (run->colour >> IM_COL32_A_SHIFT) == 255;
  }

  void clickButton(const char* label) {
    const auto runs = drawTab();
    // Draws first to find where the label is, then clicks that run.
    const DrawnRun* run = exactRun(runs, label);
    ASSERT_TRUE(run) << label << "\n" << joined(runs);
    clickRun(*run, [&] { drawMaintenanceTab(app, kContentWidth); });
  }
};

// Builds a check view with the given state and flag. errorText goes through literal(), while
// latestVersion is stored as given.
UpdateCheckView checkIn(int state, bool manual, const char* latest = "", const char* error = "") {
  UpdateCheckView view;
  view.state = state;
  view.manual = manual;
  view.latestVersion = latest;
  view.errorText = literal(error);
  return view;
}

TEST_F(MaintenanceTab, VersionLineForEachStateOfTheCheck) {
  struct Case {
    UpdateCheckView check;
    const char* english;
    const char* french;
  };
  // A failed check adds nothing to the line, whether the user asked for it or it ran at start; the
  // failure is shown elsewhere on the tab, as the last test checks.
  const Case cases[] = {
      {checkIn(kUpdateIdle, false), "This is version 0.8.0.", "Version installée : 0.8.0."},
      {checkIn(kUpdateChecking, true), "This is version 0.8.0. Checking…",
       "Version installée : 0.8.0. Vérification…"},
      {checkIn(kUpdateUpToDate, false), "This is version 0.8.0. It is the latest.",
       "Version installée : 0.8.0. C'est la plus récente."},
      {checkIn(kUpdateAvailable, false, "0.9.1"),
       "This is version 0.8.0. Version 0.9.1 is available (Play tab).",
       "Version installée : 0.8.0. La version 0.9.1 est disponible (onglet Jouer)."},
      {checkIn(kUpdateFailed, true, "", "HTTP 403"), "This is version 0.8.0.",
       "Version installée : 0.8.0."},
      // The check at start failed: nothing to say.
      {checkIn(kUpdateFailed, false, "", "HTTP 403"), "This is version 0.8.0.",
       "Version installée : 0.8.0."},
  };
  for (const Case& c : cases) {
    for (bool french : {false, true}) {
      setLanguage(french ? "fr" : "en");
      const std::string expected = french ? c.french : c.english;
      EXPECT_EQ(installedVersionLine(c.check), expected);
      const auto runs = drawTab(c.check);
      const DrawnRun* line = exactRun(runs, expected);
      ASSERT_TRUE(line) << expected << "\n" << joined(runs);
      // The line is drawn in the muted colour, fully opaque.
      EXPECT_EQ(line->colour, opaque(colMuted));
      const DrawnRun* button =
          exactRun(runs, french ? "Vérifier les mises à jour" : "Check for updates");
      ASSERT_TRUE(button);
      // The line's top must stay within 20 points of the button's top.
      EXPECT_NEAR(line->min.y, button->min.y, 20.0f) << "the line stands beside its button";
    }
  }
}

TEST_F(MaintenanceTab, CheckButtonDisabledOnlyWhileChecking) {
  // Only kUpdateChecking disables the button; the other four states leave it enabled.
  for (int state :
       {kUpdateIdle, kUpdateChecking, kUpdateUpToDate, kUpdateAvailable, kUpdateFailed}) {
    const auto runs = drawTab(checkIn(state, true));
    EXPECT_EQ(enabledButton(runs, "Check for updates"), state != kUpdateChecking) << state;
  }
}

TEST_F(MaintenanceTab, ButtonsEnabledByTheTasksAndFolders) {
  struct Case {
    const char* name;
    bool discChosen;
    bool building;
    bool gameRunning;
    bool buildLogs;
    bool rebuild;
    bool changeDisc;
    bool openBuildLogs;
  };
  // Columns: disc chosen, build running, game running, build logs folder present, then whether
  // Rebuild, Change disc image and Open build logs are enabled. By these rows, Rebuild needs a
  // disc and no running task, Change disc needs no running task, and Open build logs needs the
  // folder.
  const Case cases[] = {
      {"idle", true, false, false, true, true, true, true},
      {"no disc ever chosen", false, false, false, false, false, true, false},
      {"building", true, true, false, true, false, false, true},
      {"game running", true, false, true, true, false, false, true},
      {"no build logs yet", true, false, false, false, true, true, false},
  };
  // The fixture's disc is kept so each case can clear it or put it back.
  const std::string disc = app.settings.disc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.settings.disc = c.discChosen ? disc : "";
    scf::testing::markRunning(app, scf::TaskKind::build, c.building);
    scf::testing::markRunning(app, scf::TaskKind::game, c.gameRunning);
    // The folder is removed, and made again only when the case asks for it, so no case sees the
    // logs state of the one before.
    std::filesystem::remove_all(app.layout.buildLogsDir);
    if (c.buildLogs) std::filesystem::create_directories(app.layout.buildLogsDir);
    const auto runs = drawTab(checkIn(kUpdateIdle, false));
    SCOPED_TRACE(joined(runs));
    EXPECT_EQ(enabledButton(runs, "Rebuild"), c.rebuild);
    EXPECT_EQ(enabledButton(runs, "Change disc image"), c.changeDisc);
    EXPECT_EQ(enabledButton(runs, "Open build logs"), c.openBuildLogs);
    EXPECT_TRUE(enabledButton(runs, "Open saves folder"));
    EXPECT_TRUE(enabledButton(runs, "Open game logs"));
    EXPECT_TRUE(enabledButton(runs, "Check for updates"));
  }
  scf::testing::markRunning(app, scf::TaskKind::build, false);
}

TEST_F(MaintenanceTab, EveryRowInBothLanguages) {
  struct Case {
    const char* english;
    const char* french;
  };
  // The saves line is expected to show the layout's user folder verbatim after its label.
  const std::string saves = app.layout.userDir;
  const Case cases[] = {
      {"Rebuild", "Reconstruire"},
      {"After an update: builds the game again (only what changed).",
       "Après une mise à jour : reconstruit le jeu (seulement ce qui a changé)."},
      {"Change disc image", "Changer d'image disque"},
      {"Use another copy of your disc.", "Utiliser une autre copie de votre disque."},
      {"Open saves folder", "Dossier des sauvegardes"},
      {"Open game logs", "Journaux du jeu"},
      {"What the game wrote, and crash reports.",
       "Ce que le jeu a écrit, et les rapports de plantage."},
      {"Open build logs", "Journaux de préparation"},
      {"One file per step of preparing the game.", "Un fichier par étape de la préparation."},
      {"Check for updates", "Vérifier les mises à jour"},
      {"Save a support package", "Enregistrer un paquet d'assistance"},
      {"Logs, settings and system facts in one file, to send for help.",
       "Journaux, réglages et système en un fichier, pour demander de l'aide."},
  };
  for (bool french : {false, true}) {
    setLanguage(french ? "fr" : "en");
    const auto runs = drawTab(checkIn(kUpdateIdle, false));
    SCOPED_TRACE(joined(runs));
    EXPECT_TRUE(exactRun(runs, "Maintenance", opaque(colText)));
    for (const Case& c : cases)
      EXPECT_TRUE(exactRun(runs, french ? c.french : c.english)) << c.english;
    const std::string savesLine =
        (french ? "Cartes mémoire et réglages : " : "Memory cards and settings: ") + saves;
    EXPECT_TRUE(exactRun(runs, savesLine)) << savesLine;
  }
}

// A recording xdg-open first on PATH: each call adds its argument as a line.
class MaintenanceFolders : public MaintenanceTab {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "folders open through the Windows shell, which a test cannot stand in for";
#else
    MaintenanceTab::SetUp();
    const std::string script = handler / "bin/xdg-open";
    // The script appends its first argument and a newline to "opened", one folder above the
    // script, so each call adds one line.
    testing::writeFile(script,
                       "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/../opened\"\n");
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    // handler/bin comes first on PATH. When PATH is unset, /usr/bin:/bin follows instead.
    env.set("PATH", handler / "bin:" + (path ? path : "/usr/bin:/bin"));
    std::filesystem::create_directories(app.layout.userDir);
#endif
  }

  // The folder the next handler call names.
  std::string opened(std::size_t calls) {
    std::string lines;
    // Waits until at least `calls` lines have been written, since the handler runs apart from the
    // click.
    EXPECT_TRUE(waitFor([&] {
      lines = testing::readFile(handler / "opened");
      return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) >= calls;
    }));
    std::size_t start = 0;
    // Skips calls − 1 newlines to reach line number `calls`, counting from 1. With "a\nb\nc\n" and
    // calls = 3, two newlines are skipped and "c" is returned.
    for (std::size_t i = 1; i < calls; ++i)
      start = lines.find('\n', start) + 1;
    return lines.substr(start, lines.find('\n', start) - start);
  }

  // Restores PATH when the fixture ends.
  testing::EnvGuard env{{"PATH"}};
  testing::TempFolder handler;
};

TEST_F(MaintenanceFolders, EachButtonOpensItsFolder) {
  struct Case {
    const char* button;
    bool logsExist;
    std::string folder;
  };
  const Case cases[] = {
      {"Open saves folder", false, app.layout.userDir},
      // Before the game ever ran there is no logs folder: the user folder instead.
      {"Open game logs", false, app.layout.userDir},
      {"Open game logs", true, app.layout.userLogsDir},
      {"Open build logs", true, app.layout.buildLogsDir},
  };
  // The recording file is never cleared, so calls grows across cases and each case reads the next
  // line.
  std::size_t calls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.logsExist ? " with logs" : ""));
    // Both logs folders are removed and made again only when logsExist is set.
    std::filesystem::remove_all(app.layout.userLogsDir);
    std::filesystem::remove_all(app.layout.buildLogsDir);
    if (c.logsExist) {
      std::filesystem::create_directories(app.layout.userLogsDir);
      std::filesystem::create_directories(app.layout.buildLogsDir);
    }
    clickButton(c.button);
    EXPECT_EQ(opened(++calls), c.folder);
  }
}

TEST_F(MaintenanceTab, CheckForUpdatesAsksOnceAndShowsWhyItFailed) {
#ifdef _WIN32
  GTEST_SKIP() << "the silent host is written with POSIX sockets; the check over WinHTTP is "
                  "covered by the update tests";
#else
  // Empties the proxy variables, which env restores afterwards, so the query goes straight to the
  // loopback host.
  testing::EnvGuard env{{"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"}};
  for (const char* name : {"http_proxy", "HTTP_PROXY", "ALL_PROXY", "all_proxy"})
    env.set(name, "");
  SilentHost host;
  app.updateCheck.updateUrl = host.url();

  clickButton("Check for updates");
  // Waits up to ten seconds for the first connection.
  EXPECT_EQ(host.accepted(10000), 1) << "one query reaches the host";
  UpdateCheckView check = app.updateCheck.view();
  EXPECT_EQ(check.state, kUpdateChecking);
  EXPECT_TRUE(check.manual);
  auto runs = drawTab();
  EXPECT_TRUE(exactRun(runs, "This is version 0.8.0. Checking…")) << joined(runs);
  EXPECT_FALSE(enabledButton(runs, "Check for updates"));

  clickButton("Check for updates");
  // A second click is given 300 ms, and the count must stay at 1.
  EXPECT_EQ(host.accepted(300), 1) << "no second query while the first runs";

  // Closing the accepted connection ends the waiting request, which turns the check to failed.
  host.hangUp();
  ASSERT_TRUE(waitFor([&] { return app.updateCheck.view().state == kUpdateFailed; }));
  check = app.updateCheck.view();
  EXPECT_TRUE(check.manual);
  EXPECT_FALSE(check.errorText.empty());
  runs = drawTab();
  // Said as a person would, in the warning colour, with the transport's words below it.
  const DrawnRun* failure = exactRun(runs, "Could not reach the update server.");
  ASSERT_TRUE(failure) << joined(runs);
  EXPECT_EQ(failure->colour, opaque(colWarn));
  // Only the first 20 characters of the said error text are matched, with findRun rather than
  // exactRun.
  const DrawnRun* detail = findRun(runs, say(check.errorText).substr(0, 20));
  ASSERT_TRUE(detail) << joined(runs);
  // The transport's detail must appear below the headline.
  EXPECT_GT(detail->min.y, failure->min.y);
  EXPECT_TRUE(exactRun(runs, "This is version 0.8.0.")) << joined(runs);
  EXPECT_TRUE(enabledButton(runs, "Check for updates"));
#endif
}

}  // namespace
}  // namespace scf
