// The launcher's own log: whole lines with the local time, the home folder as "~", turned over
// at its limit keeping three files, written off the caller's thread, and never blocked or
// damaged by what stands in its place.
#include "release/launcher_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace scf {
namespace {

using testing::readFile;
using testing::TempFolder;

int countLines(const std::string& text) {
  int lines = 0;
  for (const char c : text)
    lines += c == '\n';
  return lines;
}

TEST(LauncherLog, ALineIsTheLocalTimeAndTheEventOnOneLine) {
  const LocalTime at{2026, 12, 3, 9, 5, 7};
  EXPECT_EQ(logLine(at, "start"), "2026-12-03 09:05:07 start\n");
  EXPECT_EQ(logLine(at, "two\nlines\r\tand\x01"), "2026-12-03 09:05:07 two lines  and \n");
  EXPECT_EQ(launcherLogPath("/u/logs"), "/u/logs/launcher.log");
  EXPECT_EQ(launcherLogPath("/u/logs", 2), "/u/logs/launcher.2.log");
}

TEST(LauncherLog, TheWriterTurnsTheFilesOverAtTheLimitKeepingThree) {
  TempFolder dir;
  const std::string logs = dir / "logs";
  LogFileWriter writer(logs, 100);
  const auto line = [](int i) {
    return std::string(1, static_cast<char>('A' + i)) + std::string(39, '.') + "\n";
  };
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(writer.write(line(i)));
  // Two 41-byte lines fit in 100 bytes and the third starts a new file: 12 lines make six files,
  // of which the newest three are kept.
  EXPECT_EQ(readFile(launcherLogPath(logs)), line(10) + line(11));
  EXPECT_EQ(readFile(launcherLogPath(logs, 1)), line(8) + line(9));
  EXPECT_EQ(readFile(launcherLogPath(logs, 2)), line(6) + line(7));
  EXPECT_FALSE(std::filesystem::exists(launcherLogPath(logs, 3)));
}

TEST(LauncherLog, ALineLongerThanTheLimitStillGoesWhole) {
  TempFolder dir;
  LogFileWriter writer(dir.path(), 10);
  ASSERT_TRUE(writer.write(std::string(30, 'x') + "\n"));
  ASSERT_TRUE(writer.write("y\n"));
  EXPECT_EQ(readFile(launcherLogPath(dir.path(), 1)), std::string(30, 'x') + "\n");
  EXPECT_EQ(readFile(launcherLogPath(dir.path())), "y\n");
}

TEST(LauncherLog, WhatStandsInTheFilesPlaceIsLeftAloneAtOnce) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "folder/launcher.log");
  LogFileWriter inFolder(dir / "folder");
  EXPECT_FALSE(inFolder.write("x\n"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder/launcher.log"));
  // The logs folder is a file: nothing is written and nothing waits.
  testing::writeFile(dir / "file", "kept");
  LogFileWriter inFile(dir / "file");
  EXPECT_FALSE(inFile.write("x\n"));
  EXPECT_EQ(readFile(dir / "file"), "kept");
}

TEST(LauncherLog, EventsGoThroughTheWorkerWithTheHomeAsTilde) {
  TempFolder dir;
  const std::string logs = dir / "logs";
  {
    LauncherLog log;
    setCurrentLog(&log);
    log.add("before open");
    log.open(logs, "/home/anna");
    logEvent("disc /home/anna/Games/scf.iso accepted");
    logEvent("kept /home/annabel/x");
    ASSERT_TRUE(log.flush(30.0));
  }
  logEvent("after its end: nowhere");
  const std::string text = readFile(launcherLogPath(logs));
  EXPECT_EQ(countLines(text), 3) << text;
  EXPECT_NE(text.find(" before open\n"), std::string::npos);
  EXPECT_NE(text.find(" disc ~/Games/scf.iso accepted\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" kept /home/annabel/x\n"), std::string::npos) << text;
}

TEST(LauncherLog, ManyThreadsGiveWholeLinesAndItsEndWritesWhatIsPending) {
  TempFolder dir;
  {
    LauncherLog log;
    log.open(dir.path(), "");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 500; ++i)
          log.add("thread " + std::to_string(t) + " event " + std::to_string(i));
      });
    }
    for (std::thread& thread : threads)
      thread.join();
  }
  const std::string text = readFile(launcherLogPath(dir.path()));
  EXPECT_EQ(countLines(text), 2000);
  EXPECT_NE(text.find(" thread 3 event 499\n"), std::string::npos);
}

}  // namespace
}  // namespace scf
