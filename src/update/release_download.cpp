#include "update/release_download.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/clock.h"
#include "platform/utf8_path.h"
#include "release/message.h"
#include "release/tr.h"
#include "update/download_limits.h"
#include "update/partial_download.h"
#include "update/release_signature.h"
#include "update/update_install.h"

namespace scf {
namespace {

constexpr std::uint64_t kChecksumLimit = 4096;
constexpr std::uint64_t kSignatureLimit = 4096;

void removeFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(utf8Path(path), ignored);
}

// Runs one request again after each network failure, waiting kDownloadRetryWaits in between
// (the count starts again after a try that brought bytes), until it succeeds, is refused, is
// stopped or the waits are used up.
HttpDownloadResult withRetries(UpdateInstall& install, Worker::Signals& signals,
                               const std::function<HttpDownloadResult(bool& progressed)>& request) {
  std::size_t failures = 0;
  for (;;) {
    bool progressed = false;
    HttpDownloadResult result = request(progressed);
    if (result.ok || !result.transient || install.stopDownload.load()) return result;
    if (progressed) failures = 0;
    if (failures >= std::size(kDownloadRetryWaits)) return result;
    const double wait = kDownloadRetryWaits[failures++];
    {
      std::lock_guard<std::mutex> lock(install.downloadLock);
      install.retryError = literal(result.error);
    }
    install.retryAt.store(nowSeconds() + wait);
    install.retries.fetch_add(1);
    // Woken at once by a stop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    while (!install.stopDownload.load() && std::chrono::steady_clock::now() < until) {
      if (!signals.waitForWake(until - std::chrono::steady_clock::now())) break;
    }
    install.retryAt.store(0);
    if (install.stopDownload.load()) {
      result.error = "stopped";
      result.transient = false;
      return result;
    }
  }
}

// A small file of the release, fetched whole, with retries.
HttpDownloadResult fetchSmall(UpdateInstall& install, Worker::Signals& signals,
                              const std::string& url, const std::string& path, std::uint64_t limit,
                              Message& refused) {
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> total{0};
  return withRetries(install, signals, [&](bool&) {
    refused = {};
    return downloadWithinLimits(url, path, limit, DownloadLimits{}, install.stopDownload, received,
                                total, &refused);
  });
}

// The checksum and the signature; ok with signed false when the release has no signature (it is
// refused as such, its archive never fetched).
HttpDownloadResult fetchChecksumAndSignature(UpdateInstall& install, Worker::Signals& signals,
                                             const ReleaseDownloadTarget& target,
                                             bool& signedRelease, Message& refused) {
  signedRelease = false;
  HttpDownloadResult result =
      fetchSmall(install, signals, target.archiveUrl + ".sha256",
                 checksumFileOf(target.archiveFile), kChecksumLimit, refused);
  if (!result.ok) return result;
  result = fetchSmall(install, signals, target.archiveUrl + ".minisig",
                      signatureFileOf(target.archiveFile), kSignatureLimit, refused);
  signedRelease = result.ok;
  if (!result.ok && result.error == "HTTP 404") result = HttpDownloadResult{true, {}};
  return result;
}

// The archive into its partial file, resumed where an earlier attempt left it; renamed to the
// archive's own name once whole. restarted: the host sent it whole although a part was kept
// (it ignores ranges, or the file changed), so its checksum and signature may have changed too.
HttpDownloadResult fetchArchive(UpdateInstall& install, Worker::Signals& signals,
                                const ReleaseDownloadTarget& target, bool& restarted,
                                Message& refused) {
  const std::string& archive = target.archiveFile;
  const std::string partial = partialFile(archive);
  restarted = false;
  DownloadLimits limits;
  limits.announcedSize = target.archiveSize;
  const std::uint64_t byteLimit =
      target.archiveSize != 0 ? target.archiveSize : kUnannouncedDownloadLimit;
  ResumePoint point = resumePoint(archive, target.archiveUrl);
  HttpDownloadResult result;
  if (point.complete()) {
    install.received.store(point.wholeSize);
    install.total.store(point.wholeSize);
    result.ok = true;
  } else {
    result = withRetries(install, signals, [&](bool& progressed) {
      HttpResumable how;
      how.from = point.from;
      // What names the bytes is on disk before the first of them lands.
      how.onHead = [&](const HttpAnswerHead& head, std::uint64_t whole, std::string& error) {
        const std::string validator = head.validator();
        if (validator.empty()) {
          // Nothing could resume it: without a record, it is not kept after a failure.
          removeFile(partialRecordFile(archive));
          return true;
        }
        if (!writePartialRecord(archive, PartialRecord{target.archiveUrl, validator, whole})) {
          refused = message(N_("the download's record could not be written"));
          error = say(refused);
          return false;
        }
        return true;
      };
      const std::uint64_t before = point.from.offset;
      refused = {};
      HttpDownloadResult got = downloadResumableWithinLimits(
          target.archiveUrl, partial, byteLimit, limits, install.stopDownload, install.received,
          install.total, how, &refused);
      restarted = restarted || got.restarted;
      progressed = install.received.load() > before;
      if (!got.ok) point = resumePoint(archive, target.archiveUrl);
      if (got.resumeRefused) {
        // The host would not give the rest: the next try starts from the beginning at once.
        removePartial(archive);
        point = ResumePoint{};
        got.transient = true;
        progressed = true;
      }
      return got;
    });
  }
  if (result.ok) {
    std::error_code error;
    std::filesystem::rename(utf8Path(partial), utf8Path(archive), error);
    if (error) {
      result.ok = false;
      result.error = error.message();
    }
    removeFile(partialRecordFile(archive));
  }
  return result;
}

}  // namespace

std::string checksumFileOf(const std::string& archive) {
  return archive + ".sha256";
}

std::string signatureFileOf(const std::string& archive) {
  return archive + ".minisig";
}

void downloadRelease(UpdateInstall& install, Worker::Signals& signals,
                     const ReleaseDownloadTarget& target) {
  const std::string& archive = target.archiveFile;
  SignatureVerdict verdict = SignatureVerdict::missing;
  bool signedRelease = false;
  // Why a limit stopped the download, said again in the language current when it is shown.
  Message refused;
  HttpDownloadResult result =
      fetchChecksumAndSignature(install, signals, target, signedRelease, refused);
  if (result.ok && signedRelease) {
    bool restarted = false;
    result = fetchArchive(install, signals, target, restarted, refused);
    // A file that changed since its part was kept comes with its own checksum and signature.
    if (result.ok && restarted) {
      result = fetchChecksumAndSignature(install, signals, target, signedRelease, refused);
    }
    if (result.ok && signedRelease) {
      verdict = verifyReleaseSignature(archive, signatureFileOf(archive),
                                       releaseAssetName(target.version), target.version,
                                       install.trustedKeys);
    }
  }
  const bool accepted = result.ok && verdict == SignatureVerdict::valid;
  if (!accepted) {
    // Nothing of a failed download stays, but a partial archive worth resuming: one whose
    // download was stopped or lost its connection.
    removeFile(checksumFileOf(archive));
    removeFile(signatureFileOf(archive));
    removeFile(archive);
    std::error_code missing;
    const bool resumable =
        !result.ok && (result.transient || install.stopDownload.load()) &&
        std::filesystem::is_regular_file(utf8Path(partialRecordFile(archive)), missing);
    if (!resumable) removePartial(archive);
  }
  {
    std::lock_guard<std::mutex> lock(install.downloadLock);
    install.downloadOk = result.ok;
    install.downloadError = refused.empty() ? literal(result.error) : refused;
    install.downloadVerdict = verdict;
  }
  install.downloadFinished.store(true);
}

}  // namespace scf
