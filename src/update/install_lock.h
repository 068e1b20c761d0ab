#pragma once

#include <cstdint>
#include <string>

#include "platform/lock_file.h"

namespace scf {

// One update of a release folder at a time, across launchers and the installers they start.
// The lock is the file launcher-update.lock in the release's update folder, locked with the
// system's own file lock, which the system gives up when its holder ends however it ends. The
// file holds the decimal process id of whoever works on the update, only to name it: the
// launcher while it downloads and checks, then the installer it starts (which outlives a
// launcher that is closed or killed). The launcher hands the lock over by writing the
// installer's id into the file and giving its own system lock up; the installer, finding itself
// or its launcher named, waits a little for the system lock. In between, a file written a
// moment ago that names a live process counts as held; an older one (the id given to an
// unrelated process after a restart) does not.
class InstallLock {
 public:
  // The holder of a lock whose id is not written yet.
  static constexpr std::uint32_t kUnnamedHolder = 0xffffffffu;

  // The lock's file in updateFolder.
  static std::string pathIn(const std::string& updateFolder);

  // Takes the lock for this process. False when another holder has it (holder is then its id,
  // 0 while that id is being written; this process's other InstallLocks count as others), when
  // it is being handed over to another process, or when none can be made.
  bool take(const std::string& updateFolder, std::uint32_t& holder);
  // Hands the lock to another process (the installer just started): its id goes into the file
  // and the system lock is given up for it to take.
  void handTo(std::uint32_t processId);
  // Gives the lock up if this object holds it, deleting its file; after a hand-over, the file
  // goes only once the process it was handed to has ended without deleting it.
  void release();
  bool held() const { return !path_.empty(); }

  // The process that holds the lock of updateFolder (kUnnamedHolder while its id is being
  // written), or is being handed it; 0 when nobody does.
  static std::uint32_t holder(const std::string& updateFolder);

 private:
  FileLock file_;
  std::string path_;
  std::uint32_t owner_ = 0;
};

}  // namespace scf
