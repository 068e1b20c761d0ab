#include "update/update_install.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/absolute_path.h"
#include "platform/exe_path.h"
#include "platform/http_client.h"
#include "platform/utf8_path.h"
#include "prepare/kit_contract.h"
#include "release/release_layout.h"
#include "release/tr.h"
#include "update/partial_download.h"
#include "update/release_download.h"
#include "update/update_chain.h"

namespace scf {
namespace {

const char* const kDownloadFailed = N_("The download failed: %s.");

// What the steps of one attempt read and change: the install, the release it updates and the
// arguments the launcher was started with, passed on to the restarted one.
struct Attempt {
  UpdateInstall& install;
  const ReleaseLayout& layout;
  const std::vector<std::string>& launchArgs;
  // How this step ended the attempt, if it did: failed (installError says why), stopped by the
  // user during the download, or with the new launcher running (this one ends).
  enum class End { none, failed, stopped, restarted };
  End end = End::none;
};

std::string updateFolder(const Attempt& attempt) {
  return utf8String(utf8Path(attempt.layout.releaseDir) / "update");
}

std::string archiveFileOf(const Attempt& attempt) {
  return utf8String(utf8Path(updateFolder(attempt)) /
                    utf8Path(releaseAssetName(attempt.install.installVersion)));
}

// The attempt is over: its lock goes, and so does the installer's output file.
void endAttempt(Attempt& attempt) {
  UpdateInstall& install = attempt.install;
  install.lock.release();
  if (!install.installerOutput.path().empty()) {
    std::error_code ignored;
    std::filesystem::remove(utf8Path(install.installerOutput.path()), ignored);
    install.installerOutput.follow({});
    // The installer leaves the update folder when it is empty; its output file was the last.
    std::filesystem::remove(utf8Path(updateFolder(attempt)), ignored);
  }
}

// A refused download leaves nothing behind: its files go, and the update folder if this
// attempt made it.
void discardDownload(Attempt& attempt) {
  UpdateInstall& install = attempt.install;
  const std::string archive = archiveFileOf(attempt);
  std::error_code ignored;
  for (const std::string& file : {archive, checksumFileOf(archive), signatureFileOf(archive)})
    std::filesystem::remove(utf8Path(file), ignored);
  endAttempt(attempt);
  if (install.madeUpdateFolder) std::filesystem::remove(utf8Path(updateFolder(attempt)), ignored);
  install.madeUpdateFolder = false;
}

void startInstaller(Attempt& attempt) {
  UpdateInstall& install = attempt.install;
  const std::string folder = updateFolder(attempt);
  const std::string archive = archiveFileOf(attempt);
  const std::string script =
      utf8String(utf8Path(attempt.layout.sourceDir) / "tools" / "apply_update.py");
  const std::string output = utf8String(utf8Path(folder) / "installer-output.txt");
  // The installer runs in the release folder: every path it gets is absolute.
  const std::vector<std::string> arguments = outputToFileArguments(
      absolutePath(output), absolutePath(script),
      {"--zip", absolutePath(archive), "--sha256", absolutePath(checksumFileOf(archive)),
       "--version", install.installVersion, "--install", absolutePath(attempt.layout.releaseDir)});
  install.received.store(0);
  install.total.store(0);
  install.installerDone = false;
  std::error_code ignored;
  std::filesystem::remove(utf8Path(output), ignored);
  install.installerOutput.follow(output);
  // Free-standing: not in the launcher's job, so it finishes even if the launcher ends.
  std::string error;
  if (install.installer.start(attempt.layout.pythonExe, arguments, attempt.layout.releaseDir, false,
                              error)) {
    install.phase = UpdatePhase::installing;
    install.lock.handTo(install.installer.processId());
  } else {
    attempt.end = Attempt::End::failed;
    install.installError = message(N_("The update could not start: %s"), {literal(error)});
    endAttempt(attempt);
  }
}

void finishDownload(Attempt& attempt) {
  UpdateInstall& install = attempt.install;
  install.downloader.join();
  bool ok = false;
  Message error;
  SignatureVerdict verdict = SignatureVerdict::missing;
  {
    std::lock_guard<std::mutex> lock(install.downloadLock);
    ok = install.downloadOk;
    error = install.downloadError;
    verdict = install.downloadVerdict;
  }
  if (ok && verdict == SignatureVerdict::valid) {
    startInstaller(attempt);
    return;
  }
  if (ok) {
    // Not signed by the makers: nothing of it is kept (the worker removed it), and the installer
    // never sees it.
    install.installError = unsignedUpdateMessage(verdict);
    attempt.end = Attempt::End::failed;
    discardDownload(attempt);
    return;
  }
  // A download the user stopped brings the offer back without an error.
  if (install.stopDownload.load()) {
    attempt.end = Attempt::End::stopped;
  } else {
    install.installError = message(kDownloadFailed, {error});
    attempt.end = Attempt::End::failed;
  }
  // The worker removed what it downloaded, but for a partial archive worth resuming; the update
  // folder goes too when this attempt made it and nothing is kept in it.
  endAttempt(attempt);
  if (install.madeUpdateFolder) {
    std::error_code ignored;
    std::filesystem::remove(utf8Path(updateFolder(attempt)), ignored);
  }
  install.madeUpdateFolder = false;
}

void restartLauncher(Attempt& attempt) {
  UpdateInstall& install = attempt.install;
  std::string error;
  const std::string self = install.launcherPath.empty() ? exePath() : install.launcherPath;
  if (!self.empty() &&
      install.restarted.start(self, restartArguments(attempt.launchArgs, install.installTag),
                              attempt.layout.releaseDir, false, error)) {
    install.phase = UpdatePhase::restarting;
    attempt.end = Attempt::End::restarted;
    return;
  }
  attempt.end = Attempt::End::failed;
  install.installError =
      message(N_("Version %s is installed: start the launcher again. %s"),
              {literal(install.installVersion),
               self.empty() ? message(N_("the launcher's own path is unknown")) : literal(error)});
}

void followInstaller(Attempt& attempt) {
  UpdateInstall& install = attempt.install;
  for (const std::string& line : install.installerOutput.takeLines())
    install.installerLine(line);
  if (install.installer.running()) return;
  // The installer has ended: everything it wrote is in the file now.
  for (const std::string& line : install.installerOutput.takeLines(true))
    install.installerLine(line);
  const int code = install.installer.exitCode();
  // Success is the installer's own last word: "done" and the version asked for, then code 0.
  const bool installed = code == 0 && install.installerDone;
  if (installed) {
    // The installer takes the archive and its checksum away; the signature is the launcher's.
    std::error_code ignored;
    std::filesystem::remove(utf8Path(signatureFileOf(archiveFileOf(attempt))), ignored);
  }
  endAttempt(attempt);
  if (installed) {
    restartLauncher(attempt);
    return;
  }
  attempt.end = Attempt::End::failed;
  if (install.installError.empty()) {
    install.installError =
        message(N_("The update stopped (exit code %s)."), {literal(std::to_string(code))});
  }
}

}  // namespace

std::string releaseAssetName(const std::string& version) {
  return "ZER_Avudud-" + version + "-ravelin.zip";
}

std::string releaseArchiveUrl(const std::string& prefix, const std::string& tag,
                              const std::string& version) {
  return prefix + tag + "/" + releaseAssetName(version);
}

UpdateInstall::~UpdateInstall() {
  stopDownload.store(true);
  downloader.join();
  // A running installer keeps the lock (it holds its id) until it ends.
  if (!(running() && phase == UpdatePhase::installing)) lock.release();
}

void UpdateInstall::installerLine(const std::string& line) {
  if (line.size() < 5) return;
  if (line.rfind("step ", 0) == 0) {
    installStage = line.substr(5);
    installerDone = false;
    received.store(0);
    total.store(0);
  } else if (line.rfind("progress ", 0) == 0) {
    unsigned long long done = 0;
    unsigned long long all = 0;
    if (std::sscanf(line.c_str() + 9, "%llu %llu", &done, &all) == 2) {
      received.store(done);
      total.store(all);
    }
  } else if (line.rfind("error ", 0) == 0) {
    installError = literal(line.substr(6));
    installerDone = false;
  } else if (line.rfind("done ", 0) == 0) {
    installStage = "done";
    installerDone = !installVersion.empty() && line.substr(5) == installVersion;
  }
}

void UpdateInstall::start(const ReleaseLayout& layout, const std::vector<std::string>& launchArgs,
                          const std::string& tag, const std::string& version,
                          std::uint64_t archiveSize) {
  UpdateInstall& install = *this;
  Attempt attempt{install, layout, launchArgs};
  const std::string folder = updateFolder(attempt);
  phase = UpdatePhase::none;
  installStage.clear();
  if (installedInChain(launchArgs, tag)) {
    // This chain of restarts installed it already: installing it again would loop.
    install.installError =
        message(N_("Version %s was installed just before this start; it is not installed again."),
                {literal(version)});
    fail({{}, installError});
    return;
  }
  std::error_code ignored;
  install.madeUpdateFolder = std::filesystem::create_directories(utf8Path(folder), ignored);
  std::uint32_t holder = 0;
  // Without any lock file (an update folder that cannot be written) the download fails on its
  // own, with the system's reason.
  if (!install.lock.take(folder, holder) &&
      std::filesystem::exists(utf8Path(InstallLock::pathIn(folder)), ignored)) {
    install.installError =
        holder != 0
            ? message(N_("Another update of this release is under way (process %s); this one "
                         "changes nothing. Try again once it has finished."),
                      {literal(std::to_string(holder))})
            : message(N_("Another update of this release is under way; this one changes nothing. "
                         "Try again once it has finished."));
    if (install.madeUpdateFolder) std::filesystem::remove(utf8Path(folder), ignored);
    install.madeUpdateFolder = false;
    fail({{}, installError});
    return;
  }

  install.installVersion = version;
  install.installTag = tag;
  install.installerDone = false;
  install.installError = {};
  install.installStage.clear();
  install.stopDownload.store(false);
  install.downloadFinished.store(false);
  install.received.store(0);
  install.total.store(0);
  install.retryAt.store(0);
  install.retries.store(0);
  install.pace.reset();
  install.downloader.join();
  const std::string archiveFile =
      utf8String(utf8Path(folder) / utf8Path(releaseAssetName(version)));
  try {
    install.downloader.start(
        [&install,
         target = ReleaseDownloadTarget{releaseArchiveUrl(install.downloadPrefix, tag, version),
                                        archiveFile, archiveSize, version}](
            Worker::Signals& signals) { downloadRelease(install, signals, target); });
    layout_ = layout;
    launchArgs_ = launchArgs;
    phase = UpdatePhase::downloading;
    begin();
  } catch (const std::system_error& error) {
    endAttempt(attempt);
    install.installError = message(kDownloadFailed, {literal(error.what())});
    fail({{}, installError});
  }
}

void UpdateInstall::onPoll(double now) {
  Attempt attempt{*this, layout_, launchArgs_};
  if (phase == UpdatePhase::downloading) pace.sample(now, received.load(), total.load());
  if (phase == UpdatePhase::downloading && downloadFinished.load()) {
    finishDownload(attempt);
  } else if (phase == UpdatePhase::installing) {
    followInstaller(attempt);
  }
  TaskProgress& counted = progressToFill();
  counted.done = received.load();
  counted.total = total.load();
  counted.stage = installStage;
  switch (attempt.end) {
    case Attempt::End::none:
      return;
    case Attempt::End::restarted:
      end(TaskState::succeeded);
      return;
    case Attempt::End::stopped:
      phase = UpdatePhase::none;
      end(TaskState::cancelled);
      return;
    case Attempt::End::failed:
      phase = UpdatePhase::none;
      fail({installStage, installError});
      return;
  }
}

bool UpdateInstall::onStop(double /*now*/) {
  if (phase != UpdatePhase::downloading) return false;
  stopDownload.store(true);
  downloader.wake();  // a wait before trying again ends at once
  return true;
}

void UpdateInstall::recoveredFailure(const Message& error) {
  installError = error;
  fail({{}, error});
}

}  // namespace scf
