/*
 * Tests the update download and install as App drives them. installerLine parses the installer's
 * output into stage, progress, error and success, and releaseArchiveUrl and restartArguments build
 * the download URL and the restart command line. The fixture tests start an update against a local
 * release host and poll it like the frame loop until it ends. Success needs a "done" line with the
 * asked-for version as the last step or error line, plus exit code 0; the launcher is then
 * restarted with the tag added. A refused signature, a live install lock or a tag already in the
 * restart chain leave the release folder as it was.
 */
#include "update/update_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/task_turn.h"
#include "app/update_start.h"
#include "platform/clock.h"
#include "platform/lock_file.h"
#include "platform/python_exe.h"
#include "support/release_host.h"
#include "support/running_tasks.h"
#include "support/test_support.h"
#include "update/install_lock.h"
#include "update/update_chain.h"
#include "update/update_install_fixture.h"

namespace scf {
namespace {

using scf::testing::TempFolder;
using scf::testing::writeFile;

// A step line sets installStage and zeroes received and total, so the counts of one stage never
// show under the next.
TEST(InstallerLine, FollowsStepsProgressErrorsAndTheEnd) {
  UpdateInstall install;
  install.received = 7;
  install.total = 9;
  install.installerLine("step verify");
  EXPECT_EQ(install.installStage, "verify");
  EXPECT_EQ(install.received.load(), 0u);
  EXPECT_EQ(install.total.load(), 0u);

  struct Case {
    const char* line;
    std::uint64_t received;
    std::uint64_t total;
  };
  // A progress line needs two unsigned numbers. A bad number, a missing field or a cut-off word
  // leaves the last good pair, 5 of 10, and the 64-bit maximum is taken whole without overflowing.
  for (const Case& c :
       {Case{"progress 5 10", 5, 10}, Case{"progress x 10", 5, 10}, Case{"progress 7", 5, 10},
        Case{"prog", 5, 10}, Case{"progress 18446744073709551615 1", 18446744073709551615ULL, 1}}) {
    install.installerLine(c.line);
    EXPECT_EQ(install.received.load(), c.received) << c.line;
    EXPECT_EQ(install.total.load(), c.total) << c.line;
  }

  install.installerLine("done");  // the word alone does not count
  EXPECT_EQ(install.installStage, "verify");
  // The text after the word "error" is kept as the install error.
  install.installerLine("error the archive is damaged");
  EXPECT_EQ(say(install.installError), "the archive is damaged");
  // With no installVersion set, "done 0.9.0" still moves the stage to done but cannot mark
  // success.
  install.installerLine("done 0.9.0");
  EXPECT_EQ(install.installStage, "done");
  EXPECT_FALSE(install.installerDone) << "no version was asked for";

  // Only "done" with the version asked for, as the last word, is the installer's success.
  install.installVersion = "0.9.0";
  // Each case clears installerDone and then feeds its lines in order.
  struct Done {
    std::vector<const char*> lines;
    bool done;
  };
  // A trailing space, another version or "step done" is not success. A step or error line after
  // done clears it again, while a later progress line does not.
  for (const Done& c :
       {Done{{"done 0.9.0"}, true}, Done{{"step done"}, false}, Done{{"done 0.9.1"}, false},
        Done{{"done 0.9.0 "}, false}, Done{{"done 0.9.0", "step finish"}, false},
        Done{{"done 0.9.0", "error it broke"}, false},
        Done{{"step finish", "done 0.9.0", "progress 1 1"}, true}}) {
    install.installerDone = false;
    for (const char* line : c.lines)
      install.installerLine(line);
    EXPECT_EQ(install.installerDone, c.done) << c.lines.front() << " …" << c.lines.size();
  }
}

// The prefix is joined by plain concatenation, so one without a trailing slash runs straight into
// the tag. The archive name comes from the version, not the tag.
TEST(ReleaseArchiveUrl, UsesThePrefixAsItStands) {
  EXPECT_EQ(releaseArchiveUrl("https://h/x/releases/download/", "v0.9.0", "0.9.0"),
            "https://h/x/releases/download/v0.9.0/ZER_Avudud-0.9.0-ravelin.zip");
  EXPECT_EQ(releaseArchiveUrl("https://h/dl", "v0.9.0", "0.9.0"),
            "https://h/dlv0.9.0/ZER_Avudud-0.9.0-ravelin.zip");
}

// Against a host that serves no release files, the update is running and downloading right after
// start. It then fails with the host's 404 in its sentence and leaves no checksum file.
TEST_F(UpdateInstallTest, MissingArchiveFailsWithTheHostsStatus) {
  scf::testing::ReleaseHost server;  // serves no release files
  installer("sys.exit(0)\n");
  startFrom(server);
  EXPECT_TRUE(app.updateInstall.running());
  EXPECT_EQ(app.updateInstall.phase, UpdatePhase::downloading);
  EXPECT_EQ(pollToEnd(), TaskState::failed);
  EXPECT_EQ(say(app.updateInstall.installError), "The download failed: HTTP 404.");
  EXPECT_FALSE(scf::testing::exists(release / "update/ZER_Avudud-0.9.0-ravelin.zip.sha256"));
}

// Each script is one installer outcome. An error line's text becomes the failure; a run without a
// matching done line, or with a nonzero exit, is reported by its exit code. Only "done 0.9.0" with
// exit 0 succeeds and confirms quitting.
TEST_F(UpdateInstallTest, InstallerOutcomes) {
  SKIP_WITHOUT_LINUX_PYTHON("the stand-in installer");
  scf::testing::ReleaseHost server({"--root", kCases});
  struct Case {
    const char* script;
    TaskState state;
    const char* error;
  };
  const Case cases[] = {
      {"print('step verify'); print('error the checksum differs'); sys.exit(1)\n",
       TaskState::failed, "the checksum differs"},
      {"print('step install'); sys.exit(1)\n", TaskState::failed,
       "The update stopped (exit code 1)."},
      {"print('done'); sys.exit(0)\n", TaskState::failed, "The update stopped (exit code 0)."},
      {"print('step done'); sys.exit(0)\n", TaskState::failed, "The update stopped (exit code 0)."},
      {"print('done 0.9.1'); sys.exit(0)\n", TaskState::failed,
       "The update stopped (exit code 0)."},
      {"print('done 0.9.0'); sys.exit(3)\n", TaskState::failed,
       "The update stopped (exit code 3)."},
      {"assert '--install' in sys.argv and '--zip' in sys.argv\n"
       "print('step verify'); print('progress 5 10'); print('done 0.9.0')\n",
       TaskState::succeeded, ""},
  };
  for (const Case& c : cases) {
    installer(c.script);
    // Only a success sets quitConfirmed, so it is cleared before each run for the check below to
    // mean this case alone.
    app.quitConfirmed = false;
    startFrom(server);
    EXPECT_EQ(pollToEnd(), c.state) << c.script;
    EXPECT_EQ(say(app.updateInstall.installError), c.error) << c.script;
    EXPECT_EQ(app.quitConfirmed, c.state == TaskState::succeeded) << c.script;
  }
  // The restarted launcher: the path it had at start, its arguments, in the release folder.
  const std::string said = release / "restarted.txt";
  // The restarted script runs on its own, so the test waits up to five seconds for its file. The
  // script writes to a temporary name and renames it, so a half-written file is never read.
  for (int i = 0; i < 500 && !scf::testing::exists(said); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // It carries the tag it installed, so that it does not install it again.
  EXPECT_EQ(scf::testing::readFile(said),
            release.path() + " --update-now --ui-scale 1 --installed=signed\n");
  // The archive stays in the release's update folder byte for byte as the host served it.
  EXPECT_EQ(scf::testing::readFile(release / "update/ZER_Avudud-0.9.0-ravelin.zip"),
            scf::testing::readFile(kCases + "/signed/" + kAsset));
  // The install lock taken for the run is removed once the installer has ended.
  EXPECT_FALSE(scf::testing::exists(InstallLock::pathIn(release / "update")))
      << "the lock outlived the install";
}

// A python path that does not exist makes starting the installer fail after the download. The
// reason starts with the launcher's sentence, followed by the platform's error.
TEST_F(UpdateInstallTest, InstallerThatCannotStartFails) {
  SKIP_WITHOUT_LINUX_PYTHON("a host serving this test's release files");
  scf::testing::ReleaseHost server({"--root", kCases});
  app.layout.pythonExe = release / "kit/python/bin/python3";
  startFrom(server);
  EXPECT_EQ(pollToEnd(), TaskState::failed);
  EXPECT_EQ(say(app.updateInstall.installError).rfind("The update could not start: ", 0), 0u)
      << say(app.updateInstall.installError);
}

// The throttled host keeps the download running long enough for stop() to land inside it. The
// state is stopping at once and cancelled once the download ends, with no error and no archive
// left behind.
TEST_F(UpdateInstallTest, StopDuringTheDownloadBringsTheOfferBack) {
  SKIP_WITHOUT_LINUX_PYTHON("a throttled host serving this test's release files");
  scf::testing::ReleaseHost server({"--root", kCases, "--throttle", "20"});
  installer("sys.exit(0)\n");
  startFrom(server);
  app.updateInstall.stop(nowSeconds());
  EXPECT_EQ(app.updateInstall.state(), TaskState::stopping);
  EXPECT_EQ(pollToEnd(), TaskState::cancelled);
  EXPECT_EQ(say(app.updateInstall.installError), "");
  EXPECT_FALSE(scf::testing::exists(release / "update/ZER_Avudud-0.9.0-ravelin.zip"));
}

// While a build runs, a start is ignored and the state stays idle. An empty tag or an empty
// version is ignored as well, and no download begins in any of these cases.
TEST_F(UpdateInstallTest, NothingStartsWhileABuildRunsOrWithoutATag) {
  scf::testing::markRunning(app, scf::TaskKind::build, true);
  app.startUpdate("v0.9.0", "0.9.0");
  EXPECT_EQ(app.updateInstall.state(), TaskState::idle);
  scf::testing::markRunning(app, scf::TaskKind::build, false);
  app.startUpdate("", "0.9.0");
  app.startUpdate("v0.9.0", "");
  EXPECT_EQ(app.updateInstall.state(), TaskState::idle);
  EXPECT_FALSE(app.updateInstall.downloader.started());
}

// Every hostile signature through the launcher's own update path against the release host: the
// install stops with the sentence, and the release folder is as it was, file by file.
TEST_F(UpdateInstallTest, ReleasesNotSignedByTheMakersChangeNothing) {
  SKIP_WITHOUT_LINUX_PYTHON("a host serving the signature cases");
  scf::testing::ReleaseHost server({"--root", kCases});
  installer("open('installer-ran.txt', 'w').close(); print('done 0.9.0')\n");
  // Each verdict word in the cases table maps to the verdict the launcher must report. An unknown
  // word fails the test rather than being skipped.
  const std::map<std::string, SignatureVerdict> verdicts = {
      {"missing", SignatureVerdict::missing},
      {"malformed", SignatureVerdict::malformed},
      {"legacyAlgorithm", SignatureVerdict::legacyAlgorithm},
      {"unknownKey", SignatureVerdict::unknownKey},
      {"badSignature", SignatureVerdict::badSignature},
      {"badComment", SignatureVerdict::badComment},
      {"otherRelease", SignatureVerdict::otherRelease}};
  // Each line of cases.txt holds a case folder name and its expected verdict. Valid cases are
  // skipped, because only refusals are checked here.
  std::ifstream table(utf8Path(kCases + "/cases.txt"));
  std::string name;
  std::string verdict;
  int refused = 0;
  while (table >> name >> verdict) {
    if (verdict == "valid") continue;
    ASSERT_EQ(verdicts.count(verdict), 1u) << verdict;
    // The snapshot holds every path below the release folder with its bytes, so any file added,
    // removed or changed by the refused install shows up.
    const auto before = filesBelow(release.path());
    startFrom(server, name);
    EXPECT_EQ(pollToEnd(), TaskState::failed) << name;
    const std::string english = say(app.updateInstall.installError);
    EXPECT_EQ(english, say(unsignedUpdateMessage(verdicts.at(verdict)))) << name;
    // The refusal is kept as a message: a switch of language says it again, whole.
    setLanguage("de");
    const std::string german = say(app.updateInstall.installError);
    setLanguage("en");
    EXPECT_EQ(german.rfind("Das Update wurde nicht installiert", 0), 0u) << german;
    EXPECT_EQ(german.find("makers"), std::string::npos) << german;
    EXPECT_EQ(filesBelow(release.path()), before) << name << ": the release folder changed";
    EXPECT_FALSE(app.quitConfirmed) << name;
    ++refused;
  }
  // At least 14 refusals must have been read, so an empty or cut-short table cannot pass.
  EXPECT_GE(refused, 14);
}

TEST_F(UpdateInstallTest, OneUpdateOfAReleaseAtATime) {
  SKIP_WITHOUT_LINUX_PYTHON("a host serving the signature cases");
  scf::testing::ReleaseHost server({"--root", kCases});
  installer("print('done 0.9.0')\n");
  // Another process works on this release's update: this launcher changes nothing.
  ChildProcess holder;
  std::string error;
  // A sleeping child gives a live process id to write into the lock.
  ASSERT_TRUE(holder.start(findPythonExe("/nonexistent-release"),
                           {"-c", "import time; time.sleep(30)"}, "", true, error))
      << error;
  const std::string lock = InstallLock::pathIn(release / "update");
  // The lock file holds a process id and a newline. While that process lives, the start fails at
  // once, before any download, with the id in both languages' sentences.
  writeFile(lock, std::to_string(holder.processId()) + "\n");
  const auto before = filesBelow(release.path());
  startFrom(server);
  EXPECT_EQ(app.updateInstall.state(), TaskState::failed);
  EXPECT_EQ(say(app.updateInstall.installError),
            "Another update of this release is under way (process " +
                std::to_string(holder.processId()) +
                "); this one changes nothing. Try again once it has finished.");
  setLanguage("fr");
  const std::string french = say(app.updateInstall.installError);
  setLanguage("en");
  EXPECT_EQ(french, "Une autre mise à jour de cette version est en cours (processus " +
                        std::to_string(holder.processId()) +
                        ") ; celle-ci ne change rien. Réessayez une fois qu'elle est terminée.");
  EXPECT_FALSE(app.updateInstall.downloader.started());
  EXPECT_EQ(filesBelow(release.path()), before);

  // Once that process has ended, its lock is stale and the update goes ahead.
  holder.kill();
  // Waits up to five seconds for the killed holder to end, so the id in the lock no longer names a
  // live process.
  for (int i = 0; i < 500 && holder.running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The holder is started again with a program that exits at once, and the loop below waits for it
  // to end before the update is tried.
  holder.start(findPythonExe("/nonexistent-release"), {"-c", "pass"}, "", true, error);
  for (int i = 0; i < 500 && holder.running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  startFrom(server);
  EXPECT_EQ(pollToEnd(), TaskState::succeeded) << say(app.updateInstall.installError);
  // The successful install leaves no lock behind, neither the stale one nor its own.
  EXPECT_FALSE(scf::testing::exists(lock));
}

TEST_F(UpdateInstallTest, ARestartChainDoesNotInstallTheSameTagAgain) {
  installer("print('done 0.9.0')\n");
  app.launchArgs = {"--update-now", "--installed=signed"};
  const auto before = filesBelow(release.path());
  // Refused before any request: no host is needed.
  app.updateInstall.downloadPrefix = "http://127.0.0.1:9/";
  // The chain already carries --installed=signed, so the same tag is refused before any request.
  // The downloader is checked as never started and the folder as unchanged.
  app.startUpdate("signed", "0.9.0");
  EXPECT_EQ(app.updateInstall.state(), TaskState::failed);
  EXPECT_EQ(say(app.updateInstall.installError),
            "Version 0.9.0 was installed just before this start; it is not installed again.");
  setLanguage("es");
  const std::string spanish = say(app.updateInstall.installError);
  setLanguage("en");
  EXPECT_EQ(spanish,
            "La versión 0.9.0 se instaló justo antes de este inicio; no se vuelve a instalar.");
  EXPECT_FALSE(app.updateInstall.downloader.started());
  EXPECT_EQ(filesBelow(release.path()), before);
}

// restartArguments appends --installed=tag only when that exact argument is not already there, so
// a chain names each tag once.
TEST(RestartArguments, CarryEveryTagOfTheChainOnce) {
  EXPECT_EQ(restartArguments({"--update-now"}, "v0.9.0"),
            (std::vector<std::string>{"--update-now", "--installed=v0.9.0"}));
  EXPECT_EQ(restartArguments({"--installed=v0.9.0"}, "v0.10.0"),
            (std::vector<std::string>{"--installed=v0.9.0", "--installed=v0.10.0"}));
  EXPECT_EQ(restartArguments({"--installed=v0.9.0"}, "v0.9.0"),
            (std::vector<std::string>{"--installed=v0.9.0"}));
  // installedInChain matches only the joined --installed=tag form; a separate value after
  // --installed does not count.
  EXPECT_TRUE(installedInChain({"--release", "x", "--installed=v1"}, "v1"));
  EXPECT_FALSE(installedInChain({"--installed", "v1"}, "v1"));
}

// The installer belongs to no job of the launcher's: a launcher that goes away midway leaves
// it to finish the install.
TEST_F(UpdateInstallTest, TheInstallerFinishesWhenTheLauncherGoesAway) {
  SKIP_WITHOUT_LINUX_PYTHON("the stand-in installer");
  scf::testing::ReleaseHost server({"--root", kCases});
  installer(
      "import os, time\n"
      "print('step install', flush=True)\n"
      "for _ in range(1000):\n"
      "    if os.path.exists('go.txt'): break\n"
      "    time.sleep(0.01)\n"
      "open('finished.tmp', 'w').close(); os.replace('finished.tmp', 'finished.txt')\n"
      "print('done 0.9.0')\n");
  // A second App stands for a launcher that goes away midway. It copies the fixture's keys, layout
  // and launcher path and gets the host's download prefix.
  auto launcher = std::make_unique<App>();
  launcher->updateInstall.trustedKeys = app.updateInstall.trustedKeys;
  launcher->layout = app.layout;
  launcher->updateInstall.launcherPath = app.updateInstall.launcherPath;
  launcher->updateInstall.downloadPrefix = server.url("/ZavUdedaved/ZER_Avudud/releases/download/");
  launcher->startUpdate("signed", "0.9.0");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The script prints and flushes "step install" before it waits for go.txt, so polling until that
  // stage means the installer is running.
  while (launcher->updateInstall.installStage != "install" &&
         std::chrono::steady_clock::now() < deadline) {
    pollTask(*launcher, TaskKind::update, nowSeconds());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(launcher->updateInstall.installStage, "install")
      << say(launcher->updateInstall.installError);
  // While the installer runs, the lock file holds the installer's process id, not the launcher's.
  const std::uint32_t installerId = launcher->updateInstall.installer.processId();
  EXPECT_EQ(scf::testing::readFile(InstallLock::pathIn(release / "update")),
            std::to_string(installerId) + "\n")
      << "the running installer holds the lock";
  // The App is destroyed first and go.txt is written only afterwards, so finished.txt can appear
  // only if the installer outlived the launcher.
  launcher.reset();
  writeFile(release / "go.txt", "");
  for (int i = 0; i < 1000 && !scf::testing::exists(release / "finished.txt"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(scf::testing::exists(release / "finished.txt"))
      << "the installer ended with the launcher";
}

}  // namespace
}  // namespace scf
