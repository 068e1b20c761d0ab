/*
 * Bounds release downloads. Free space is checked before starting and again once the server's
 * length is known. The body may not pass the announced size, and the download fails if the average
 * rate over a window drops below a minimum. DownloadWatch keeps the window state and checks each
 * chunk. The two download functions wrap it in callbacks handed to HttpClient. The resumable one
 * rebuilds the watch on each answer head and, with no size known, looks at free space every 16
 * MiB.
 */
#include "update/download_limits.h"

#include <cstdio>
#include <filesystem>

#include "platform/free_space.h"
#include "platform/utf8_path.h"
#include "release/tr.h"

namespace scf {
namespace {

// Without a size to check the room against, the drive is looked at every so many bytes and the
// download stops before it fills the drive.
constexpr std::uint64_t kFreeSpaceStep = 16ULL << 20;

// Says why a limit stopped the download: into the caller's message, and into the error the
// HTTP client reports.
bool refuse(const Message& why, std::string& error, Message* refused) {
  if (refused != nullptr) *refused = why;
  error = say(why);
  // It always returns false, so callbacks can return its result directly.
  return false;
}

}  // namespace

Message byteCount(std::uint64_t bytes) {
  char number[64];
  const char* unit = nullptr;
  // Thresholds are decimal. For example, 12 500 000 gives "12.5" MB, while 999 999 rounds through
  // "%.0f" to "1000" KB.
  if (bytes < 1000) {
    std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(bytes));
    unit = N_("%s bytes");
  } else if (bytes < 1000000) {
    std::snprintf(number, sizeof number, "%.0f", static_cast<double>(bytes) / 1e3);
    unit = N_("%s KB");
  } else if (bytes < 1000000000) {
    std::snprintf(number, sizeof number, "%.1f", static_cast<double>(bytes) / 1e6);
    unit = N_("%s MB");
  } else {
    std::snprintf(number, sizeof number, "%.2f", static_cast<double>(bytes) / 1e9);
    unit = N_("%s GB");
  }
  return message(unit, {decimal(number)});
}

std::string byteCountText(std::uint64_t bytes) {
  return say(byteCount(bytes));
}

// startBytes opens the first window, so bytes already in a resumed file do not count toward the
// rate.
DownloadWatch::DownloadWatch(const DownloadLimits& limits,
                             std::chrono::steady_clock::time_point start, std::uint64_t startBytes)
    : limits_(limits), windowStart_(start), windowBytes_(startBytes) {}

bool DownloadWatch::check(std::uint64_t received, std::uint64_t total,
                          std::chrono::steady_clock::time_point now, Message& error) {
  // A size from the release answer wins over the server's total; when both are 0, there is no cap.
  const std::uint64_t announced = limits_.announcedSize != 0 ? limits_.announcedSize : total;
  if (announced != 0 && received > announced) {
    error = message(N_("the server sent more than the %s it announced"), {byteCount(announced)});
    return false;
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(now - windowStart_).count();
  // A zero window turns the rate check off. Otherwise the rate is judged only once a full window
  // has passed.
  if (limits_.window.count() > 0 && elapsed >= limits_.window.count()) {
    const std::uint64_t bytes = received - windowBytes_;
    // The rate is compared without division. For example, 50 000 bytes in 60 000 ms gives 50 000
    // 000 < 1000×60 000, so the download fails.
    if (bytes * 1000 < limits_.minBytesPerSecond * static_cast<std::uint64_t>(elapsed)) {
      // Seconds are rounded up, so 60 000 ms shows "60" and 1500 ms shows "2".
      const std::string seconds = std::to_string((limits_.window.count() + 999) / 1000);
      error = message(N_("the server sent less than %s a second for %s seconds"),
                      {byteCount(limits_.minBytesPerSecond), literal(seconds)});
      return false;
    }
    // A passing check starts the next window at this chunk, so windows never overlap.
    windowStart_ = now;
    windowBytes_ = received;
  }
  return true;
}

Message freeSpaceProblem(std::uint64_t needed, std::uint64_t freeBytes) {
  // An unknown count (0) on either side never reports a problem.
  if (needed == 0 || freeBytes == 0 || needed <= freeBytes) return {};
  return message(N_("the release folder has %s free and the download needs %s"),
                 {byteCount(freeBytes), byteCount(needed)});
}

HttpDownloadResult downloadWithinLimits(const std::string& url, const std::string& path,
                                        std::uint64_t byteLimit, const DownloadLimits& limits,
                                        const std::atomic<bool>& stop,
                                        std::atomic<std::uint64_t>& received,
                                        std::atomic<std::uint64_t>& total, Message* refused) {
  const std::string folder = utf8String(utf8Path(path).parent_path());
  // This check runs before any request, against the size the release answer gave.
  const Message room = freeSpaceProblem(limits.announcedSize, volumeFreeBytes(folder));
  if (!room.empty()) {
    HttpDownloadResult result;
    refuse(room, result.error, refused);
    return result;
  }

  DownloadWatch watch(limits, std::chrono::steady_clock::now());
  bool first = true;
  const HttpDownloadCheck check = [&](std::uint64_t got, std::uint64_t length, std::string& error) {
    // The server's length is checked against free space on the first chunk only.
    if (first) {
      first = false;
      // The server's own length, known now, may need more room than the release answer said.
      const Message room = freeSpaceProblem(length, volumeFreeBytes(folder));
      if (!room.empty()) return refuse(room, error, refused);
    }
    Message why;
    if (!watch.check(got, length, std::chrono::steady_clock::now(), why))
      return refuse(why, error, refused);
    return true;
  };
  // The callback captures first, folder and watch by reference; they live until download returns.
  return HttpClient::download(url, httpUserAgent(), path, byteLimit, stop, received, total, check);
}

}  // namespace scf

namespace scf {

HttpDownloadResult downloadResumableWithinLimits(const std::string& url, const std::string& path,
                                                 std::uint64_t byteLimit,
                                                 const DownloadLimits& limits,
                                                 const std::atomic<bool>& stop,
                                                 std::atomic<std::uint64_t>& received,
                                                 std::atomic<std::uint64_t>& total,
                                                 const HttpResumable& how, Message* refused) {
  const std::string folder = utf8String(utf8Path(path).parent_path());
  const std::uint64_t offset = how.from.offset;
  // Only the part still missing needs room. If the announced size is not past the offset, there is
  // no check.
  if (limits.announcedSize > offset) {
    const Message room = freeSpaceProblem(limits.announcedSize - offset, volumeFreeBytes(folder));
    if (!room.empty()) {
      HttpDownloadResult result;
      refuse(room, result.error, refused);
      return result;
    }
  }
  DownloadWatch watch(limits, std::chrono::steady_clock::now(), offset);
  std::uint64_t startBytes = offset;  // where this answer's body began in the file
  std::uint64_t nextLook = 0;
  HttpResumable checked = how;
  checked.onHead = [&](const HttpAnswerHead& head, std::uint64_t whole, std::string& error) {
    // The body of this answer starts at whatever the counter holds now. The watch restarts so that
    // rate windows count from this answer.
    startBytes = received.load();
    watch = DownloadWatch(limits, std::chrono::steady_clock::now(), startBytes);
    // The server's own size, known now, may need more room than the release answer said.
    if (whole > startBytes) {
      const Message room = freeSpaceProblem(whole - startBytes, volumeFreeBytes(folder));
      if (!room.empty()) return refuse(room, error, refused);
    }
    // The first free-space look is due 16 MiB into this answer's body.
    nextLook = startBytes + kFreeSpaceStep;
    // The caller's onHead runs only if it is set, and only after these checks pass.
    return !how.onHead || how.onHead(head, whole, error);
  };
  checked.check = [&](std::uint64_t got, std::uint64_t length, std::string& error) {
    // Free space is polled only when neither the server nor the release gave a size.
    if (length == 0 && limits.announcedSize == 0 && got >= nextLook) {
      nextLook = got + kFreeSpaceStep;
      const std::uint64_t freeBytes = volumeFreeBytes(folder);
      // With 40 MiB received and 10 MiB free, the reason reads 10.5 MB free against 58.7 MB
      // needed. A free count of 0 means unknown and does not stop the download.
      if (freeBytes != 0 && freeBytes < kFreeSpaceStep) {
        return refuse(freeSpaceProblem(got - startBytes + kFreeSpaceStep, freeBytes), error,
                      refused);
      }
    }
    Message why;
    if (!watch.check(got, length, std::chrono::steady_clock::now(), why))
      return refuse(why, error, refused);
    // The caller's own check runs last, and only if it is set.
    return !how.check || how.check(got, length, error);
  };
  // checked is a copy of how with its callbacks replaced; they capture locals by reference,
  // including how.
  return HttpClient::downloadResumable(url, httpUserAgent(), path, byteLimit, stop, received, total,
                                       checked);
}

}  // namespace scf
