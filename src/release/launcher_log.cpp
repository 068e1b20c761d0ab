/*
 * Writes the launcher's log from a worker thread. add queues each event with its wall time under
 * the shared mutex and wakes the worker. The worker drains the queue one line at a time, dropping
 * the lock for each write so callers of add never wait on the disk. flush waits on the idle
 * condition until the queue is empty with no write under way, or until the worker has ended. One
 * process-wide current log, guarded by its own mutex, is what logEvent reaches.
 */
#include "release/launcher_log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/utf8_path.h"
#include "release/private_text.h"

namespace scf {

namespace {

// How long the launcher's end waits for its last lines to reach the disk.
constexpr auto kExitWait = std::chrono::seconds(2);
// Events kept while the disk does not take them; later ones are counted and left out.
constexpr std::size_t kMostPending = 10000;

std::mutex currentMutex;
LauncherLog* current = nullptr;

}  // namespace

// Zero or less gives "launcher.log"; 2 gives "launcher.2.log".
std::string launcherLogPath(const std::string& logsDir, int older) {
  if (older <= 0) return logsDir + "/launcher.log";
  return logsDir + "/launcher." + std::to_string(older) + ".log";
}

std::string logLine(const LocalTime& at, std::string_view event) {
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%04d-%02d-%02d %02d:%02d:%02d ", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  std::string line = stamp;
  line.reserve(line.size() + event.size() + 1);
  // The unsigned cast keeps bytes of 0x80 and above, so UTF-8 text passes through, while bytes
  // below 0x20 and 0x7F become spaces.
  for (const char c : event)
    line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  line += '\n';
  return line;
}

LogFileWriter::LogFileWriter(std::string logsDir, std::uint64_t rotateBytes)
    : logsDir_(std::move(logsDir)), rotateBytes_(rotateBytes) {}

bool LogFileWriter::write(std::string_view line) {
  if (!file_.isOpen()) {
    std::error_code error;
    std::filesystem::create_directories(utf8Path(logsDir_), error);
    if (!file_.open(launcherLogPath(logsDir_))) return false;
  }
  // An empty file takes any line, even one longer than the limit. At a 1 MiB limit (1,048,576), a
  // file of 1,048,000 bytes plus a 600-byte line comes to 1,048,600, so the files rotate and the
  // line opens a fresh launcher.log.
  if (file_.size() > 0 && file_.size() + line.size() > rotateBytes_) {
    rotate();
    if (!file_.open(launcherLogPath(logsDir_))) return false;
  }
  return file_.append(line);
}

void LogFileWriter::rotate() {
  file_.close();
  std::error_code error;
  // With three files kept, this removes launcher.2.log, then renames 1 to 2 and launcher.log to 1.
  // It moves the oldest first so no file is overwritten before it moves. Errors, such as a file
  // that is missing, are ignored.
  std::filesystem::remove(utf8Path(launcherLogPath(logsDir_, kLogFilesKept - 1)), error);
  for (int older = kLogFilesKept - 2; older >= 0; --older) {
    std::filesystem::rename(utf8Path(launcherLogPath(logsDir_, older)),
                            utf8Path(launcherLogPath(logsDir_, older + 1)), error);
  }
}

LauncherLog::LauncherLog() : shared_(std::make_shared<Shared>()) {}

LauncherLog::~LauncherLog() {
  {
    std::lock_guard<std::mutex> lock(currentMutex);
    // logEvent calls add under this same mutex, so once this log is cleared here it is no longer
    // reached.
    if (current == this) current = nullptr;
  }
  worker_.stop(kExitWait);
}

void LauncherLog::open(const std::string& logsDir, const std::string& home) {
  // A second open is ignored; the first folder and home stay in use.
  if (worker_.started()) return;
  worker_.start([shared = shared_, logsDir, home](Worker::Signals& signals) {
    work(shared, logsDir, home, signals);
  });
  // Wakes the worker at once so events added before open are written.
  worker_.wake();
}

void LauncherLog::add(std::string_view event) {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // At 10000 pending events, later ones are only counted; the count is written as a line of its
    // own.
    if (shared_->pending.size() >= kMostPending) {
      ++shared_->dropped;
      return;
    }
    shared_->pending.push_back({wallSecondsNow(), std::string(event)});
  }
  worker_.wake();
}

bool LauncherLog::flush(double seconds) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  // With no worker nothing gets written, so this is true only if nothing was ever added.
  if (!worker_.started()) return shared_->pending.empty();
  // writing covers an event taken off the queue but not yet on disk. ended stops the wait once the
  // worker is gone, and any events still pending then make the result false.
  return shared_->idle.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    return (shared_->pending.empty() && !shared_->writing) || shared_->ended;
  }) && shared_->pending.empty();
}

void LauncherLog::work(const std::shared_ptr<Shared>& shared, const std::string& logsDir,
                       const std::string& home, Worker::Signals& signals) {
  LogFileWriter writer(logsDir);
  // Asked to stop, the worker still writes what is pending: the run's last lines.
  bool going = true;
  while (going) {
    going = signals.waitForWake();
    writePending(*shared, writer, home);
  }
  std::lock_guard<std::mutex> lock(shared->mutex);
  // Lets a waiting flush return instead of waiting out its whole time.
  shared->ended = true;
  shared->idle.notify_all();
}

void LauncherLog::writePending(Shared& shared, LogFileWriter& writer, const std::string& home) {
  std::unique_lock<std::mutex> lock(shared.mutex);
  while (!shared.pending.empty() || shared.dropped > 0) {
    Event event;
    // The left-out count is written only when the queue is empty, stamped with the time it is
    // written.
    if (shared.dropped > 0 && shared.pending.empty()) {
      event = {wallSecondsNow(), std::to_string(shared.dropped) + " events left out"};
      shared.dropped = 0;
    } else {
      event = std::move(shared.pending.front());
      shared.pending.pop_front();
    }
    shared.writing = true;
    lock.unlock();
    writer.write(logLine(localTimeAt(event.wallSeconds), homeAsTilde(event.text, home)));
    lock.lock();
    shared.writing = false;
    shared.idle.notify_all();
  }
}

void setCurrentLog(LauncherLog* log) {
  std::lock_guard<std::mutex> lock(currentMutex);
  current = log;
}

void logEvent(std::string_view event) {
  std::lock_guard<std::mutex> lock(currentMutex);
  // With no current log the event is dropped.
  if (current) current->add(event);
}

}  // namespace scf
