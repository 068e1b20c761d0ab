/*
 * Tests the start-up recovery of an interrupted install. needed() decides from the update folder's
 * journal and its install lock whether recovery must run. start() then repeated step() calls run
 * the release's tools/apply_update.py with Python, and sentence() and error() give what the
 * launcher shows meanwhile and afterwards. tidy() clears the update leftovers, but only when no
 * lock holder and no journal are there. The fixture points a ReleaseLayout at a temporary release,
 * and each test writes its own Python script in place of the installer, plants files, then drives
 * step() until it returns false.
 */
#include "update/install_recovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/lock_file.h"
#include "platform/python_exe.h"
#include "release/tr.h"
#include "support/test_support.h"
#include "update/install_lock.h"

namespace scf {
namespace {

using scf::testing::TempFolder;
using scf::testing::writeFile;

// A live process other than this one: init on Linux, System on Windows.
std::uint32_t otherLiveProcessForTest() {
  return processAlive(1) ? 1u : 4u;
}

// A release whose installer stands in for the real one's recovery command.
class InstallRecoveryTest : public ::testing::Test {
 protected:
  // Only releaseDir and sourceDir point into the temporary release; pythonExe is looked up against
  // a path that does not exist.
  void SetUp() override {
    layout.releaseDir = release.path();
    layout.sourceDir = release / "source";
    layout.pythonExe = findPythonExe("/nonexistent-release");
  }

  void installer(const std::string& body) {
    // The script is prefixed with "import os, sys", so every body given here can use both modules
    // without importing them.
    writeFile(release / "source/tools/apply_update.py", "import os, sys\n" + body);
  }

  // Steps like the start-up loop until it ends or time is up; false when it did not end.
  bool runToEnd(InstallRecovery& recovery, double seconds = 20) {
    // Seconds become whole milliseconds, so the default 20 gives a deadline 20000 ms from now;
    // each round sleeps 10 ms, so the loop is a poll and not a busy wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (recovery.step()) {
      // The deadline is checked only after a step that still wants more, so a recovery that ends
      // on the step that crosses the deadline still counts as ended.
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  TempFolder release;
  ReleaseLayout layout;
};

#ifdef _WIN32
#define SKIP_WITHOUT_LINUX_PYTHON() \
  GTEST_SKIP() << "the stand-in installer needs Linux Python, which wine cannot start"
#else
#define SKIP_WITHOUT_LINUX_PYTHON()
#endif

// Old files alone do not call for recovery; only a journal or a lock someone really holds does.
TEST_F(InstallRecoveryTest, NothingToDoWithoutAJournal) {
  EXPECT_FALSE(InstallRecovery::needed(layout));
  writeFile(release / "update/old_files.txt", "x\n");
  EXPECT_FALSE(InstallRecovery::needed(layout));
  // A lock naming a live process, left before a restart, is nobody's: the system's lock says.
  const std::string lock = InstallLock::pathIn(release / "update");
  writeFile(lock, std::to_string(otherLiveProcessForTest()) + "\n");
  // Aged an hour, the lock cannot pass for one just handed to that process, so the id it names is
  // not taken as a holder.
  std::filesystem::last_write_time(
      utf8Path(lock), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_FALSE(InstallRecovery::needed(layout));
  {
    // The holder lives only inside this block, so the journal check after it is made without it.
    FileLock holder;
    ASSERT_EQ(holder.take(lock), FileLock::Outcome::taken);
    EXPECT_TRUE(InstallRecovery::needed(layout)) << "an installer at work";
  }
  writeFile(release / "update/journal.json", "{}");
  EXPECT_TRUE(InstallRecovery::needed(layout));
}

TEST_F(InstallRecoveryTest, TheInstallerReadsItsJournalBack) {
  SKIP_WITHOUT_LINUX_PYTHON();
  // The script records its arguments, removes the journal as the real installer would, and prints
  // a step line and a done line for the recovery to read.
  installer(
      "open('recovered.txt', 'w').write(' '.join(sys.argv[1:]))\n"
      "os.remove(os.path.join('update', 'journal.json'))\n"
      "print('step recover'); print('done recovered')\n");
  writeFile(release / "update/journal.json", "{}");
  InstallRecovery recovery;
  recovery.start(layout);
  // The language is set before sentence() is read, so the English text can be compared.
  setLanguage("en");
  EXPECT_EQ(recovery.sentence(), "Finishing an update that was interrupted…");
  ASSERT_TRUE(runToEnd(recovery));
  EXPECT_EQ(say(recovery.error()), "");
  // The file is written by a relative path yet found in the release folder, which shows the
  // installer runs there and is given "--recover --install" and the release path.
  EXPECT_EQ(scf::testing::readFile(release / "recovered.txt"),
            "--recover --install " + release.path());
  EXPECT_FALSE(scf::testing::exists(release / "update")) << "the emptied update folder stays";
  EXPECT_FALSE(InstallRecovery::needed(layout));
}

TEST_F(InstallRecoveryTest, AFailedRecoveryIsShownWithTheInstallersSentence) {
  SKIP_WITHOUT_LINUX_PYTHON();
  struct Case {
    const char* script;
    const char* error;
  };
  // With an error line the installer's own sentence follows the colon; with only an exit status of
  // 4 the message names that code instead.
  for (const Case& c :
       {Case{"print('error Two files could not be put back.'); sys.exit(1)\n",
             "The interrupted update could not be finished: Two files could not be put back."},
        Case{"sys.exit(4)\n",
             "The interrupted update could not be finished: the installer "
             "stopped with code 4."}}) {
    installer(c.script);
    writeFile(release / "update/journal.json", "{}");
    InstallRecovery recovery;
    recovery.start(layout);
    ASSERT_TRUE(runToEnd(recovery));
    EXPECT_EQ(say(recovery.error()), c.error);
  }
}

TEST_F(InstallRecoveryTest, AnInstallerStillRunningIsWaitedFor) {
  SKIP_WITHOUT_LINUX_PYTHON();
  installer(
      "open('recovered.txt', 'w').close(); os.remove(os.path.join('update', "
      "'journal.json'))\n");
  writeFile(release / "update/journal.json", "{}");
  // The installer a launcher that went away left running holds the lock.
  ChildProcess running;
  std::string error;
  // A Python child that sleeps 30 seconds is a live process that stays up until it is killed
  // below.
  ASSERT_TRUE(
      running.start(layout.pythonExe, {"-c", "import time; time.sleep(30)"}, "", true, error))
      << error;
  // The lock is written fresh, naming a live process, so it counts as handed to that process and
  // the recovery must wait rather than run.
  writeFile(InstallLock::pathIn(release / "update"), std::to_string(running.processId()) + "\n");
  InstallRecovery recovery;
  recovery.start(layout);
  // Twenty steps about 10 ms apart must all return true: still waiting, and the installer has not
  // been started.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(recovery.step());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  setLanguage("en");
  EXPECT_EQ(recovery.sentence(),
            "An update is being installed; the launcher opens once it has finished…");
  EXPECT_FALSE(scf::testing::exists(release / "recovered.txt")) << "recovered under the installer";
  running.kill();
  // Once the holder is gone, its lock no longer stops the recovery, which then runs to its end.
  ASSERT_TRUE(runToEnd(recovery));
  EXPECT_TRUE(scf::testing::exists(release / "recovered.txt"));
  EXPECT_EQ(say(recovery.error()), "");
}

TEST_F(InstallRecoveryTest, EveryLeftoverGoesAtStartButAPartialDownloadKeptForResuming) {
  const std::string update = release / "update";
  const std::string archive = update + "/ZER_Avudud-0.9.0-ravelin.zip";
  struct Entry {
    std::string path;  // in the release; ending in "/" for a folder
    bool kept;
  };
  // The planted release: only the 0.9.0 part that has its record beside it survives among the
  // partials, together with old_files.txt and anything in game or user.
  const std::vector<Entry> entries = {
      {"update/ZER_Avudud-0.9.0-ravelin.zip", false},
      {"update/ZER_Avudud-0.9.0-ravelin.zip.sha256", false},
      {"update/ZER_Avudud-0.9.0-ravelin.zip.minisig", false},
      {"update/ZER_Avudud-0.9.0-ravelin.zip.part", true},
      {"update/ZER_Avudud-0.9.0-ravelin.zip.part.json", true},
      {"update/ZER_Avudud-0.8.0-ravelin.zip.part", false},       // without what says what it is
      {"update/ZER_Avudud-0.8.1-ravelin.zip.part.json", false},  // without its partial
      {"update/ZER_Avudud-0.8.2-ravelin.zip.part/", false},      // a folder is no partial
      {"update/ZER_Avudud-0.8.2-ravelin.zip.part.json", false},
      {"update/ZER_Avudud-0.9.0-ravelin.zip.part.json.tmp", false},
      {"update/staging/ZER_Avudud-0.9.0/source/tools/half.py", false},
      {"update/installer/scf_update/install.py", false},
      {"update/launcher-update.lock", false},
      {"update/launcher-update.lock.4000000001.tmp", false},
      {"update/launcher-update.lock.4000000001.stale", false},
      {"update/journal.json.tmp", false},
      {"update/old_files.txt.tmp", false},
      {"update/installer-output.txt", false},
      {"update/recovery-output.txt", false},
      {"update/old_files.txt", true},  // the launcher's list of old files still in use
      {"kit/kit_manifest.json.scf-old", false},
      {"source/tools/scf_kit/gone.py.1.scf-old", false},
      {"source/tools/scf_kit/kept.py", true},
      {"game/scf.scf-old", true},  // the user's folders are never touched
      {"user/launcher.ini.scf-old", true},
  };
  const auto plant = [&] {
    for (const Entry& entry : entries) {
      // A path ending in "/" is made as an empty folder, so tidy meets a folder where a partial
      // file would be.
      if (entry.path.ends_with('/')) {
        std::filesystem::create_directories(utf8Path(release / entry.path));
      } else {
        writeFile(release / entry.path, "x");
      }
    }
  };
  const auto count = [&](bool kept) {
    int there = 0;
    for (const Entry& entry : entries)
      there += entry.kept == kept && scf::testing::exists(release / entry.path);
    return there;
  };
  plant();
  const int kept = count(true);
  const int gone = count(false);
  // Every entry must exist after planting, or the removal checks below would pass without tidy
  // removing anything.
  ASSERT_EQ(kept + gone, static_cast<int>(entries.size()));

  // Someone works on the update, or a journal waits for the recovery: nothing is touched.
  {
    FileLock holder;
    ASSERT_EQ(holder.take(InstallLock::pathIn(update)), FileLock::Outcome::taken);
    InstallRecovery::tidy(layout);
    EXPECT_EQ(count(false), gone) << "tidied under a holder";
  }
  writeFile(update + "/journal.json", "{}");
  InstallRecovery::tidy(layout);
  EXPECT_EQ(count(false), gone) << "tidied beside a journal";
  std::filesystem::remove(utf8Path(update + "/journal.json"));

  // Nobody: every leftover goes, whatever the lock file says.
  writeFile(InstallLock::pathIn(update), std::to_string(otherLiveProcessForTest()) + "\n");
  // The lock is aged so that, though it names a live process, nobody counts as holding it and tidy
  // goes ahead.
  std::filesystem::last_write_time(
      utf8Path(InstallLock::pathIn(update)),
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  InstallRecovery::tidy(layout);
  EXPECT_EQ(count(true), kept);
  for (const Entry& entry : entries)
    EXPECT_EQ(scf::testing::exists(release / entry.path), entry.kept) << entry.path;
  EXPECT_FALSE(scf::testing::exists(update + "/staging"));
  EXPECT_FALSE(scf::testing::exists(update + "/installer"));

  // With its record gone the 0.9.0 part is no longer resumable, and without old_files.txt nothing
  // is kept, so this tidy empties the update folder and removes it too.
  std::filesystem::remove(utf8Path(archive + ".part.json"));
  std::filesystem::remove(utf8Path(update + "/old_files.txt"));
  InstallRecovery::tidy(layout);
  EXPECT_FALSE(scf::testing::exists(update)) << "the emptied update folder stays";
}

}  // namespace
}  // namespace scf
