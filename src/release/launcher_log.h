#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/append_file.h"
#include "platform/local_time.h"
#include "platform/worker.h"

namespace scf {

// The launcher's own log: <user folder>/logs/launcher.log, one line per event, beginning with
// the local time. At 1 MiB it is moved aside to launcher.1.log (the one before to
// launcher.2.log), so the last three files are kept.
inline constexpr std::uint64_t kLogRotateBytes = 1024 * 1024;
inline constexpr int kLogFilesKept = 3;

// launcher.log in the folder, or its n-th older file (launcher.<n>.log) for n of 1 or more.
std::string launcherLogPath(const std::string& logsDir, int older = 0);

// One line of the log: "2026-12-11 14:32:05 " and the event, whose line ends and other control
// characters become spaces, then "\n".
std::string logLine(const LocalTime& at, std::string_view event);

// Writes lines into the log's folder: each line in one append, the files turned over before a
// line that would take launcher.log past the limit. No thread of its own: the log's worker owns
// it (tests drive it directly).
class LogFileWriter {
 public:
  LogFileWriter(std::string logsDir, std::uint64_t rotateBytes = kLogRotateBytes);
  // False when the line could not be written (no folder, a folder or a FIFO in the file's place).
  bool write(std::string_view line);

 private:
  void rotate();

  std::string logsDir_;
  std::uint64_t rotateBytes_;
  AppendFile file_;
};

// The log of one launcher run: events are taken on any thread at once (with their time) and
// written by a worker, never by the thread that gives them.
class LauncherLog {
 public:
  LauncherLog();
  // Writes what is pending, waiting a bounded time; a worker stuck on a hung drive is left to
  // end alone.
  ~LauncherLog();
  LauncherLog(const LauncherLog&) = delete;
  LauncherLog& operator=(const LauncherLog&) = delete;

  // Starts writing into the folder (made when missing). Home is the user's home folder, written
  // as "~" in every line. Events given before are kept for it.
  void open(const std::string& logsDir, const std::string& home);
  // Takes one event now; written soon after by the worker.
  void add(std::string_view event);
  // Waits up to seconds until every event given so far is written (or could not be).
  bool flush(double seconds);

 private:
  struct Event {
    std::int64_t wallSeconds;
    std::string text;
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Event> pending;
    std::uint64_t dropped = 0;  // events left out while the queue was full
    bool writing = false;
    bool ended = false;
  };
  static void work(const std::shared_ptr<Shared>& shared, const std::string& logsDir,
                   const std::string& home, Worker::Signals& signals);
  static void writePending(Shared& shared, LogFileWriter& writer, const std::string& home);

  std::shared_ptr<Shared> shared_;
  Worker worker_;
};

// The run's log, for the events of every part of the launcher. Its owner sets it for as long
// as it lives (null to unset); logEvent gives the event to it, and does nothing without one.
void setCurrentLog(LauncherLog* log);
void logEvent(std::string_view event);

}  // namespace scf
