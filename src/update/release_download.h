#pragma once

#include <cstdint>
#include <string>

#include "platform/worker.h"

namespace scf {

class UpdateInstall;

// The waits, in seconds, before each new try of a request whose connection failed, dropped or
// stalled; after the last one the download fails. A try that brought new bytes starts the
// count again, so a connection that keeps dropping but keeps moving is never given up.
inline constexpr double kDownloadRetryWaits[] = {2, 5, 15, 30};

// What one release download fetches and where it keeps it.
struct ReleaseDownloadTarget {
  std::string archiveUrl;
  std::string archiveFile;        // in the release's update folder
  std::uint64_t archiveSize = 0;  // from the release answer; 0 when it gave none
  std::string version;
};

// The checksum file and the signature of an archive, beside it.
std::string checksumFileOf(const std::string& archive);
std::string signatureFileOf(const std::string& archive);

// The download worker's body: the checksum, the signature, then the archive (resuming a partial
// one kept from an earlier attempt), whose signature it then checks. Requests whose network
// failed are tried again after kDownloadRetryWaits (the card shows when); a refusal never is.
// Whatever fails leaves nothing behind but a partial archive worth resuming. Publishes its
// result into install and ends; touches only install's counters, flags and result.
void downloadRelease(UpdateInstall& install, Worker::Signals& signals,
                     const ReleaseDownloadTarget& target);

}  // namespace scf
