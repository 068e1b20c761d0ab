#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/http_client.h"
#include "release/message.h"

namespace scf {

// What bounds a release download beside the client's byte limit and idle time-out.
struct DownloadLimits {
  // The size the release answer gives for the file; 0 when it gives none.
  std::uint64_t announcedSize = 0;
  // The slowest average the download may keep over a whole window (a trickle never ends
  // otherwise: the idle time-out only sees silence).
  std::uint64_t minBytesPerSecond = 1000;
  std::chrono::milliseconds window{60000};
};

// Follows one download as its chunks arrive: it must not grow past the size announced for it
// (by the release answer, else by the server) and must average at least the minimum rate over
// every window. Used on the download's thread only.
class DownloadWatch {
 public:
  // startBytes: what the file held before this answer (a resumed download).
  DownloadWatch(const DownloadLimits& limits, std::chrono::steady_clock::time_point start,
                std::uint64_t startBytes = 0);
  // received: bytes once the arriving chunk is written; total: the server's announced length.
  // False with the user-facing reason when the download must stop.
  bool check(std::uint64_t received, std::uint64_t total, std::chrono::steady_clock::time_point now,
             Message& error);

 private:
  DownloadLimits limits_;
  std::chrono::steady_clock::time_point windowStart_;
  std::uint64_t windowBytes_ = 0;
};

// Why a file of needed bytes does not fit into freeBytes; empty when it fits or when either
// number is unknown (0).
Message freeSpaceProblem(std::uint64_t needed, std::uint64_t freeBytes);

// A byte count as the user reads it ("12.5 MB", "12,5 Mo"), as a message and as said now.
Message byteCount(std::uint64_t bytes);
std::string byteCountText(std::uint64_t bytes);

// HttpClient::download within the limits: refused before any request when the folder of path
// has less free space than the announced size, and, as the answer arrives, when it has less
// than the server's announced length, when the body grows past the announced size, or when it
// comes slower than the minimum rate.
// A limit that stops the download puts its reason into refused (when given) as well as into the
// result's error, which says it in the language of the moment.
// A release download without an announced size stops here: far more than a release needs.
constexpr std::uint64_t kUnannouncedDownloadLimit = 512ULL << 20;

HttpDownloadResult downloadWithinLimits(const std::string& url, const std::string& path,
                                        std::uint64_t byteLimit, const DownloadLimits& limits,
                                        const std::atomic<bool>& stop,
                                        std::atomic<std::uint64_t>& received,
                                        std::atomic<std::uint64_t>& total,
                                        Message* refused = nullptr);

// The same for a download that can be resumed (HttpClient::downloadResumable): the room needed
// is that of the rest; without any size known, the download also stops when the release
// folder's drive runs low. how's own checks run after these.
HttpDownloadResult downloadResumableWithinLimits(
    const std::string& url, const std::string& path, std::uint64_t byteLimit,
    const DownloadLimits& limits, const std::atomic<bool>& stop,
    std::atomic<std::uint64_t>& received, std::atomic<std::uint64_t>& total,
    const HttpResumable& how, Message* refused = nullptr);

}  // namespace scf
