#include "platform/lock_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_read.h"
#include "platform/process.h"
#include "platform/utf8_path.h"
#include "process_test_support.h"
#include "support/test_support.h"

namespace scf {
namespace {

using scf::testing::TempFolder;

TEST(FileLock, TakenBusyReadableAndGivenUp) {
  TempFolder folder;
  const std::string path = folder / "some.lock";
  EXPECT_FALSE(fileLockHeld(path)) << "no file";
  FileLock lock;
  ASSERT_EQ(lock.take(path), FileLock::Outcome::taken);
  EXPECT_TRUE(lock.held());
  EXPECT_TRUE(fileLockHeld(path));
  ASSERT_TRUE(lock.write("1234\n"));
  ASSERT_TRUE(lock.write("56\n"));
  EXPECT_EQ(readSmallFile(path, 64), "56\n") << "others read what the holder wrote";
  // Another lock, in this process too, finds it busy.
  FileLock other;
  EXPECT_EQ(other.take(path), FileLock::Outcome::busy);
  EXPECT_FALSE(other.held());
  EXPECT_FALSE(other.write("x"));

  lock.release(false);
  EXPECT_FALSE(fileLockHeld(path));
  EXPECT_EQ(readSmallFile(path, 64), "56\n");
  ASSERT_EQ(other.take(path), FileLock::Outcome::taken);
  FileLock moved = std::move(other);
  EXPECT_TRUE(moved.held());
  EXPECT_FALSE(other.held());  // NOLINT(bugprone-use-after-move): moved from on purpose
  EXPECT_EQ(lock.take(path), FileLock::Outcome::busy);
  moved.release(true);
  EXPECT_FALSE(scf::testing::exists(path)) << "the file goes with its lock";
  EXPECT_FALSE(fileLockHeld(path));
}

TEST(FileLock, WhatIsNotAFileIsRefused) {
  TempFolder folder;
  const std::string path = folder / "a.lock";
  std::filesystem::create_directories(utf8Path(path));
  FileLock lock;
  EXPECT_EQ(lock.take(path), FileLock::Outcome::failed);
  EXPECT_FALSE(fileLockHeld(path));
  EXPECT_EQ(lock.take(folder / "missing/a.lock"), FileLock::Outcome::failed);
}

TEST(FileLock, GivenUpWhenItsHolderIsKilled) {
  TempFolder folder;
  const std::string path = folder / "held.lock";
  ChildProcess holder;
  std::string error;
  ASSERT_TRUE(holder.start(test::processHelper, {"lock", path}, "", false, error)) << error;
  ASSERT_TRUE(test::waitUntil([&] { return fileLockHeld(path); }, 20000));
  EXPECT_TRUE(test::waitUntil(
      [&] { return readSmallFile(path, 64) == std::to_string(holder.processId()) + "\n"; }));
  FileLock lock;
  EXPECT_EQ(lock.take(path), FileLock::Outcome::busy);
  holder.kill();
  EXPECT_TRUE(test::waitUntil([&] { return !fileLockHeld(path); }, 20000));
  EXPECT_EQ(lock.take(path), FileLock::Outcome::taken);
}

}  // namespace
}  // namespace scf
