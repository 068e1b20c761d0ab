#include "update/install_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/lock_file.h"
#include "support/test_support.h"

namespace scf {
namespace {

using scf::testing::readFile;
using scf::testing::TempFolder;
using scf::testing::writeFile;

// No process has this id on either system (Linux ids stay below 2^22, Windows ids are
// multiples of 4).
constexpr std::uint32_t kEndedProcess = 4000000001u;

// A live process other than this one: init on Linux, System on Windows.
std::uint32_t otherLiveProcess() {
  return processAlive(1) ? 1u : 4u;
}

std::string line(std::uint32_t id) {
  return std::to_string(id) + "\n";
}

void age(const std::string& path, std::chrono::seconds by) {
  std::filesystem::last_write_time(utf8Path(path),
                                   std::filesystem::file_time_type::clock::now() - by);
}

size_t entriesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(utf8Path(folder)),
                                           std::filesystem::directory_iterator()));
}

TEST(InstallLock, TakenHandedOverAndGivenUp) {
  if (!processAlive(otherLiveProcess()))
    GTEST_SKIP() << "needs a live process other than this one (wine has neither init nor System)";
  TempFolder update;
  const std::string path = InstallLock::pathIn(update.path());
  InstallLock lock;
  std::uint32_t holder = 7;
  ASSERT_TRUE(lock.take(update.path(), holder));
  EXPECT_EQ(holder, 0u);
  EXPECT_EQ(readFile(path), line(currentProcessId()));
  EXPECT_EQ(InstallLock::holder(update.path()), currentProcessId());
  // The system's lock: a second taker, in this process too, finds it held.
  InstallLock again;
  EXPECT_FALSE(again.take(update.path(), holder));
  EXPECT_EQ(holder, currentProcessId());
  EXPECT_FALSE(again.held());

  // Handed to a process that ended before taking it: nobody holds it, and it goes.
  lock.handTo(kEndedProcess);
  EXPECT_EQ(readFile(path), line(kEndedProcess));
  EXPECT_EQ(InstallLock::holder(update.path()), 0u);
  lock.release();
  EXPECT_FALSE(scf::testing::exists(path));

  // Handed to a live process: held for it until it takes it, and not taken from it.
  ASSERT_TRUE(lock.take(update.path(), holder));
  lock.handTo(otherLiveProcess());
  EXPECT_EQ(InstallLock::holder(update.path()), otherLiveProcess());
  EXPECT_FALSE(again.take(update.path(), holder));
  EXPECT_EQ(holder, otherLiveProcess());
  lock.release();
  EXPECT_EQ(readFile(path), line(otherLiveProcess())) << "taken from the process it went to";

  // The process it went to has it now: giving up what was handed over leaves it alone.
  FileLock taker;
  ASSERT_EQ(taker.take(path), FileLock::Outcome::taken);
  ASSERT_TRUE(taker.write("12\n"));
  ASSERT_TRUE(lock.take(update.path(), holder) == false);
  EXPECT_EQ(holder, 12u);
  EXPECT_EQ(InstallLock::holder(update.path()), 12u);
  taker.release(false);
  age(path, std::chrono::seconds(600));
  ASSERT_TRUE(lock.take(update.path(), holder));
  lock.handTo(kEndedProcess);
  ASSERT_EQ(taker.take(path), FileLock::Outcome::taken);
  ASSERT_TRUE(taker.write("12\n"));
  lock.release();
  EXPECT_EQ(readFile(path), "12\n");
  taker.release(true);
  EXPECT_EQ(entriesIn(update.path()), 0u);
}

TEST(InstallLock, ALockNobodyHoldsIsTakenWhateverItNames) {
  if (!processAlive(otherLiveProcess()))
    GTEST_SKIP() << "needs a live process other than this one (wine has neither init nor System)";
  TempFolder update;
  const std::string path = InstallLock::pathIn(update.path());
  struct Case {
    std::string text;
    std::chrono::seconds age;
    bool taken;
  };
  // The id only names the holder: a lock file without a holder is free, unless it was written
  // for a live process a moment ago (handed over, not taken yet). An old one naming a live
  // process is what a restart leaves: that id belongs to someone else now.
  for (const Case& c : {Case{line(kEndedProcess), std::chrono::seconds(0), true},
                        Case{"not a process\n", std::chrono::seconds(0), true},
                        Case{"99999999999\n", std::chrono::seconds(0), true},
                        Case{"", std::chrono::seconds(0), true},
                        Case{line(currentProcessId()), std::chrono::seconds(0), true},
                        Case{line(otherLiveProcess()), std::chrono::seconds(600), true},
                        Case{line(otherLiveProcess()), std::chrono::seconds(0), false}}) {
    writeFile(path, c.text);
    age(path, c.age);
    EXPECT_EQ(InstallLock::holder(update.path()), c.taken ? 0u : otherLiveProcess()) << c.text;
    InstallLock lock;
    std::uint32_t holder = 7;
    EXPECT_EQ(lock.take(update.path(), holder), c.taken) << "[" << c.text << "]";
    EXPECT_EQ(holder, c.taken ? 0u : otherLiveProcess());
    if (c.taken) {
      EXPECT_EQ(readFile(path), line(currentProcessId()));
      lock.release();
      EXPECT_EQ(entriesIn(update.path()), 0u) << "something was left beside the lock";
    }
    std::error_code ignored;
    std::filesystem::remove(utf8Path(path), ignored);
  }
}

TEST(InstallLock, AHeldLockIsNotTakenAndIsFreeOnceItsHolderLetsGo) {
  TempFolder update;
  const std::string path = InstallLock::pathIn(update.path());
  for (const std::string text : {std::string("34\n"), std::string()}) {
    FileLock other;
    ASSERT_EQ(other.take(path), FileLock::Outcome::taken);
    ASSERT_TRUE(other.write(text));
    age(path, std::chrono::seconds(600));
    const std::uint32_t named = text.empty() ? 0u : 34u;
    EXPECT_EQ(InstallLock::holder(update.path()),
              text.empty() ? InstallLock::kUnnamedHolder : named);
    InstallLock lock;
    std::uint32_t holder = 7;
    EXPECT_FALSE(lock.take(update.path(), holder));
    EXPECT_EQ(holder, named);
    // Given up and deleted by its holder: the next taker makes a new one.
    other.release(true);
    EXPECT_EQ(InstallLock::holder(update.path()), 0u);
    EXPECT_TRUE(lock.take(update.path(), holder));
    lock.release();
    EXPECT_EQ(entriesIn(update.path()), 0u);
  }
}

TEST(InstallLock, ALockThatIsNotAFileIsRefused) {
  TempFolder update;
  const std::string path = InstallLock::pathIn(update.path());
  std::filesystem::create_directories(utf8Path(path));
  InstallLock lock;
  std::uint32_t holder = 7;
  EXPECT_FALSE(lock.take(update.path(), holder));
  EXPECT_EQ(holder, 0u);
  EXPECT_EQ(InstallLock::holder(update.path()), 0u);
}

TEST(ProcessAlive, ThisOneAndNone) {
  EXPECT_TRUE(processAlive(currentProcessId()));
  EXPECT_FALSE(processAlive(0));
  EXPECT_FALSE(processAlive(kEndedProcess));
}

}  // namespace
}  // namespace scf
