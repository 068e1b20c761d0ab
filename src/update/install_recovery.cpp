/*
 * Drives the recovery of an interrupted install as a small state machine that callers poll through
 * step(). start() records the layout and the clock. While the update lock has a holder, it waits;
 * otherwise it goes straight to runRecovery. runRecovery launches the release's Python installer
 * with the recovery argument and sends its output to a file that output_ follows. step() drains
 * those lines, keeping the text of the last one that begins with "error ". Once the child has
 * ended, step() turns a nonzero exit code into error_. start() must come before step().
 */
#include "update/install_recovery.h"

#include <filesystem>
#include <system_error>

#include "platform/absolute_path.h"
#include "platform/clock.h"
#include "platform/utf8_path.h"
#include "release/tr.h"
#include "update/install_lock.h"
#include "update/update_leftovers.h"

namespace scf {
namespace {

// The lock, the journal and the recovery output all live in the "update" subfolder of the release
// folder.
std::string updateFolderOf(const ReleaseLayout& layout) {
  return utf8String(utf8Path(layout.releaseDir) / "update");
}

bool journalThere(const ReleaseLayout& layout) {
  std::error_code error;
  return std::filesystem::exists(utf8Path(updateFolderOf(layout)) / InstallRecovery::kJournalName,
                                 error);
}

}  // namespace

bool InstallRecovery::needed(const ReleaseLayout& layout) {
  return journalThere(layout) || InstallLock::holder(updateFolderOf(layout)) != 0;
}

void InstallRecovery::tidy(const ReleaseLayout& layout) {
  clearUpdateLeftovers(layout.releaseDir);
}

void InstallRecovery::start(const ReleaseLayout& layout) {
  layout_ = layout;
  error_ = {};
  lastError_.clear();
  startedAt_ = nowSeconds();
  running_ = true;
  // An installer left running by a launcher that went away finishes first.
  waitingForInstaller_ = InstallLock::holder(updateFolderOf(layout)) != 0;
  // With no holder, recovery begins at once, and it may end right away when there is no journal,
  // so running_ can already be false before the first step().
  if (!waitingForInstaller_) runRecovery();
}

void InstallRecovery::runRecovery() {
  // No journal means nothing is left to redo: only leftovers are cleared, and recovery ends with
  // error_ still empty.
  if (!journalThere(layout_)) {
    // The installer waited for may have been stopped before its journal, or after it.
    clearUpdateLeftovers(layout_.releaseDir);
    running_ = false;
    return;
  }
  const std::string folder = updateFolderOf(layout_);
  const std::string output = utf8String(utf8Path(folder) / "recovery-output.txt");
  const std::string script = utf8String(utf8Path(layout_.sourceDir) / "tools" / "apply_update.py");
  std::error_code ignored;
  // The old output file is deleted first, so no earlier run's lines remain in the file that is
  // followed.
  std::filesystem::remove(utf8Path(output), ignored);
  output_.follow(output);
  // Free-standing like the installer: a launcher closed now must not cut the recovery short.
  std::string error;
  if (!recovery_.start(
          layout_.pythonExe,
          outputToFileArguments(absolutePath(output), absolutePath(script),
                                {kRecoverArgument, "--install", absolutePath(layout_.releaseDir)}),
          layout_.releaseDir, false, error)) {
    // On a failed launch, error_ is set, following stops and running_ is cleared, so the next
    // step() returns false.
    error_ = message(N_("The interrupted update could not be finished: %s."), {literal(error)});
    output_.follow({});
    running_ = false;
  }
}

bool InstallRecovery::step(double timeLimitSeconds) {
  if (!running_) return false;
  // The limit counts from start(), so waiting for a running installer uses the same budget: with
  // the default of 300, a 250-second wait leaves 50 seconds for the recovery itself.
  if (nowSeconds() - startedAt_ > timeLimitSeconds) {
    error_ =
        message(N_("The interrupted update is still being finished in the background; start the "
                   "launcher again in a moment."));
    running_ = false;
    return false;
  }
  if (waitingForInstaller_) {
    // The lock is polled on each step; the step in which it turns up empty also starts the
    // recovery.
    if (InstallLock::holder(updateFolderOf(layout_)) != 0) return true;
    waitingForInstaller_ = false;
    runRecovery();
    return running_;
  }
  for (const std::string& line : output_.takeLines()) {
    // substr(6) drops the six-character "error " prefix; a later error line replaces an earlier
    // one.
    if (line.rfind("error ", 0) == 0) lastError_ = line.substr(6);
  }
  if (recovery_.running()) return true;
  // Once the child has ended, one last take, passed true, gathers the lines still pending, so a
  // closing error line is not missed.
  for (const std::string& line : output_.takeLines(true)) {
    if (line.rfind("error ", 0) == 0) lastError_ = line.substr(6);
  }
  const int code = recovery_.exitCode();
  std::error_code ignored;
  std::filesystem::remove(utf8Path(output_.path()), ignored);
  // remove() deletes a directory only when it is empty, so the folder stays while anything else,
  // such as a kept partial download, is in it.
  std::filesystem::remove(utf8Path(updateFolderOf(layout_)), ignored);  // when empty
  output_.follow({});
  // Exit code 0 leaves error_ empty. Otherwise the installer's own error line is preferred to the
  // bare exit code.
  if (code != 0) {
    error_ = message(N_("The interrupted update could not be finished: %s"),
                     {lastError_.empty() ? message(N_("the installer stopped with code %s."),
                                                   {literal(std::to_string(code))})
                                         : literal(lastError_)});
  }
  running_ = false;
  return false;
}

std::string InstallRecovery::sentence() const {
  if (waitingForInstaller_) {
    return tr("An update is being installed; the launcher opens once it has finished…");
  }
  return tr("Finishing an update that was interrupted…");
}

}  // namespace scf
