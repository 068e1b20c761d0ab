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

std::string format(const char* pattern, const std::string& a, const std::string& b = {}) {
  const int size = std::snprintf(nullptr, 0, pattern, a.c_str(), b.c_str());
  if (size <= 0) return pattern;
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, a.c_str(), b.c_str());
  text.resize(static_cast<std::size_t>(size));
  return text;
}

}  // namespace

std::string byteCountText(std::uint64_t bytes) {
  char number[64];
  const char* unit = nullptr;
  if (bytes < 1000) {
    std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(bytes));
    unit = tr(" bytes");
  } else if (bytes < 1000000) {
    std::snprintf(number, sizeof number, "%.0f", static_cast<double>(bytes) / 1e3);
    unit = tr(" KB");
  } else if (bytes < 1000000000) {
    std::snprintf(number, sizeof number, "%.1f", static_cast<double>(bytes) / 1e6);
    unit = tr(" MB");
  } else {
    std::snprintf(number, sizeof number, "%.2f", static_cast<double>(bytes) / 1e9);
    unit = tr(" GB");
  }
  std::string text = number;
  for (char& c : text)
    if (c == '.') c = decimalSeparator();
  return text + unit;
}

DownloadWatch::DownloadWatch(const DownloadLimits& limits,
                             std::chrono::steady_clock::time_point start, std::uint64_t startBytes)
    : limits_(limits), windowStart_(start), windowBytes_(startBytes) {}

bool DownloadWatch::check(std::uint64_t received, std::uint64_t total,
                          std::chrono::steady_clock::time_point now, std::string& error) {
  const std::uint64_t announced = limits_.announcedSize != 0 ? limits_.announcedSize : total;
  if (announced != 0 && received > announced) {
    error = format(tr("the server sent more than the %s it announced"), byteCountText(announced));
    return false;
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(now - windowStart_).count();
  if (limits_.window.count() > 0 && elapsed >= limits_.window.count()) {
    const std::uint64_t bytes = received - windowBytes_;
    if (bytes * 1000 < limits_.minBytesPerSecond * static_cast<std::uint64_t>(elapsed)) {
      const std::string seconds = std::to_string((limits_.window.count() + 999) / 1000);
      error = format(tr("the server sent less than %s a second for %s seconds"),
                     byteCountText(limits_.minBytesPerSecond), seconds);
      return false;
    }
    windowStart_ = now;
    windowBytes_ = received;
  }
  return true;
}

std::string freeSpaceProblem(std::uint64_t needed, std::uint64_t freeBytes) {
  if (needed == 0 || freeBytes == 0 || needed <= freeBytes) return {};
  return format(tr("the release folder has %s free and the download needs %s"),
                byteCountText(freeBytes), byteCountText(needed));
}

HttpDownloadResult downloadWithinLimits(const std::string& url, const std::string& path,
                                        std::uint64_t byteLimit, const DownloadLimits& limits,
                                        const std::atomic<bool>& stop,
                                        std::atomic<std::uint64_t>& received,
                                        std::atomic<std::uint64_t>& total) {
  const std::string folder = utf8String(utf8Path(path).parent_path());
  HttpDownloadResult refused;
  refused.error = freeSpaceProblem(limits.announcedSize, volumeFreeBytes(folder));
  if (!refused.error.empty()) return refused;

  DownloadWatch watch(limits, std::chrono::steady_clock::now());
  bool first = true;
  const HttpDownloadCheck check = [&](std::uint64_t got, std::uint64_t length, std::string& error) {
    if (first) {
      first = false;
      // The server's own length, known now, may need more room than the release answer said.
      error = freeSpaceProblem(length, volumeFreeBytes(folder));
      if (!error.empty()) return false;
    }
    return watch.check(got, length, std::chrono::steady_clock::now(), error);
  };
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
                                                 const HttpResumable& how) {
  const std::string folder = utf8String(utf8Path(path).parent_path());
  const std::uint64_t offset = how.from.offset;
  HttpDownloadResult refused;
  if (limits.announcedSize > offset) {
    refused.error = freeSpaceProblem(limits.announcedSize - offset, volumeFreeBytes(folder));
    if (!refused.error.empty()) return refused;
  }
  DownloadWatch watch(limits, std::chrono::steady_clock::now(), offset);
  std::uint64_t startBytes = offset;  // where this answer's body began in the file
  std::uint64_t nextLook = 0;
  HttpResumable checked = how;
  checked.onHead = [&](const HttpAnswerHead& head, std::uint64_t whole, std::string& error) {
    startBytes = received.load();
    watch = DownloadWatch(limits, std::chrono::steady_clock::now(), startBytes);
    // The server's own size, known now, may need more room than the release answer said.
    if (whole > startBytes) error = freeSpaceProblem(whole - startBytes, volumeFreeBytes(folder));
    if (!error.empty()) return false;
    nextLook = startBytes + kFreeSpaceStep;
    return !how.onHead || how.onHead(head, whole, error);
  };
  checked.check = [&](std::uint64_t got, std::uint64_t length, std::string& error) {
    if (length == 0 && limits.announcedSize == 0 && got >= nextLook) {
      nextLook = got + kFreeSpaceStep;
      const std::uint64_t freeBytes = volumeFreeBytes(folder);
      if (freeBytes != 0 && freeBytes < kFreeSpaceStep) {
        error = freeSpaceProblem(got - startBytes + kFreeSpaceStep, freeBytes);
        return false;
      }
    }
    if (!watch.check(got, length, std::chrono::steady_clock::now(), error)) return false;
    return !how.check || how.check(got, length, error);
  };
  return HttpClient::downloadResumable(url, httpUserAgent(), path, byteLimit, stop, received, total,
                                       checked);
}

}  // namespace scf
