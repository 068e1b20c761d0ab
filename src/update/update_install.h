#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/worker.h"
#include "release/message.h"
#include "release/release_layout.h"
#include "task/task.h"
#include "update/download_pace.h"
#include "update/install_lock.h"
#include "update/installer_output.h"
#include "update/release_signature.h"
#include "update/update_check.h"

namespace scf {

struct ReleaseLayout;

// The step a running update is at; restarting stays after the update has succeeded, while the
// new launcher takes over.
enum class UpdatePhase { none, downloading, installing, restarting };

// Downloading a newer release with its checksum, running the release's installer on it, and
// restarting the launcher from the installed release. It succeeds when the new launcher runs
// (this one should then end), is cancelled by a stop during the download (the offer comes back
// without an error), and fails with installError. start, stop and poll run on the UI thread; the
// download runs on a worker that touches only the counters, the flags and its result.
class UpdateInstall : public Task {
 public:
  UpdateInstall() = default;
  // Asks a running download to stop and waits for it (at most one chunk or its idle time-out).
  ~UpdateInstall();
  UpdateInstall(const UpdateInstall&) = delete;
  UpdateInstall& operator=(const UpdateInstall&) = delete;

  std::string downloadPrefix = kDefaultDownloadPrefix;  // --download-prefix replaces it
  UpdatePhase phase = UpdatePhase::none;
  std::string installVersion;
  std::string installTag;  // the release tag being installed
  std::string installStage;
  Message installError;  // why the last attempt failed; empty when it did not
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> stopDownload{false};
  std::atomic<bool> downloadFinished{false};
  std::mutex downloadLock;
  bool downloadOk = false;  // guarded by downloadLock
  Message downloadError;    // guarded by downloadLock
  // What the archive's signature said; guarded by downloadLock.
  SignatureVerdict downloadVerdict = SignatureVerdict::missing;
  // While the download waits to try again after its connection failed: when it tries (on the
  // monotonic clock; 0 while it does not wait), how many times it has waited so far, and why
  // (guarded by downloadLock).
  std::atomic<double> retryAt{0};
  std::atomic<int> retries{0};
  Message retryError;
  // The download's rate and time left, measured on the UI thread as the counters move.
  DownloadPace pace;
  // Ended by join, never left alone: it writes into this object (its stop is stopDownload).
  Worker downloader;
  // The keys a release must be signed with (the build's; tests put their own).
  std::vector<SignatureKey> trustedKeys = builtInReleaseKeys();
  // The installer runs on its own, outside the launcher's job, so that a launcher that ends
  // (or is killed) midway does not leave a half-installed release; its lines come through a
  // file in the update folder.
  ChildProcess installer;
  InstallerOutput installerOutput;
  // The installer printed "done " and the version it was asked to install.
  bool installerDone = false;
  // This launcher made the update folder for this attempt (a refusal takes it away again).
  bool madeUpdateFolder = false;
  // Held from the download's start to the installer's end (by the installer once it runs).
  InstallLock lock;
  ChildProcess restarted;  // the new launcher, free-standing
  // The launcher's own path as it was at start: the installer moves the running executable
  // aside, after which the system names the moved file as the running one.
  std::string launcherPath;

  // Downloads and installs the release of that tag and version into the layout's release; the
  // archive's download is bounded by archiveSize when the update check's answer gave it (else
  // 0). launchArgs are the launcher's own, passed on to the launcher restarted after success.
  void start(const ReleaseLayout& layout, const std::vector<std::string>& launchArgs,
             const std::string& tag, const std::string& version, std::uint64_t archiveSize);
  // Applies one output line of the installer.
  void installerLine(const std::string& line);
  // An earlier run's installation that the start-up recovery found broken: the update failed.
  void recoveredFailure(const Message& error);

  // Its poll finishes the download, follows the installer and restarts after success; a stop
  // ends a download, never a running installer (a half-installed release helps nobody).
 private:
  bool onStop(double now) override;
  void onPoll(double now) override;
  ReleaseLayout layout_;
  std::vector<std::string> launchArgs_;
};

// Where a release's files are fetched from and kept.
std::string releaseAssetName(const std::string& version);
std::string releaseArchiveUrl(const std::string& prefix, const std::string& tag,
                              const std::string& version);

}  // namespace scf
