#include "update/update_leftovers.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/utf8_path.h"
#include "update/install_lock.h"

namespace scf {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldMarker = ".scf-old";
// The release's folders that hold what the user and the launcher made.
constexpr std::string_view kKeptFolders[] = {"build", "game", "user", "update"};
// Entries of the update folder that stay: the list of old files the launcher deletes (it names
// those that could not be deleted yet) and the journal (a recovery's to read).
constexpr std::string_view kKeptEntries[] = {"old_files.txt", "journal.json"};

bool regularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool keptFolder(const std::string& name) {
  for (const std::string_view kept : kKeptFolders) {
    if (name.size() != kept.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      const char c =
          name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
      same = c == kept[i];
    }
    if (same) return true;
  }
  return false;
}

// Entries moved aside by installs, below folder (real folders only, never through a link).
void removeOldEntries(const fs::path& folder, bool top) {
  std::error_code error;
  std::vector<fs::path> below;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path path = it->path();
    const std::string name = utf8String(path.filename());
    std::error_code status;
    const fs::file_status kind = fs::symlink_status(path, status);
    if (status) continue;
    if (fs::is_directory(kind)) {
      if (!(top && keptFolder(name))) below.push_back(path);
    } else if (name.find(kOldMarker) != std::string::npos) {
      std::error_code ignored;
      fs::remove(path, ignored);  // one still in use (Windows) goes at a later start
    }
  }
  for (const fs::path& path : below)
    removeOldEntries(path, false);
}

}  // namespace

bool keptForResuming(const std::string& updateFolder, const std::string& name) {
  std::string partial;
  if (endsWith(name, kPartialSidecarSuffix)) {
    partial = name.substr(0, name.size() - std::string_view(".json").size());
  } else if (endsWith(name, kPartialSuffix)) {
    partial = name;
  } else {
    return false;
  }
  const fs::path folder = utf8Path(updateFolder);
  return regularFile(folder / utf8Path(partial)) &&
         regularFile(folder / utf8Path(partial + ".json"));
}

void clearUpdateLeftovers(const std::string& releaseDir) {
  const fs::path release = utf8Path(releaseDir);
  const fs::path update = release / "update";
  const std::string updateFolder = utf8String(update);
  std::error_code error;
  if (InstallLock::holder(updateFolder) != 0) return;
  const fs::file_status kind = fs::symlink_status(update, error);
  if (fs::exists(kind)) {
    if (!fs::is_directory(kind)) return;  // not the launcher's to touch
    if (fs::exists(fs::symlink_status(update / "journal.json", error))) return;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(update, error), end; !error && it != end; it.increment(error)) {
      const std::string name = utf8String(it->path().filename());
      bool kept = keptForResuming(updateFolder, name) || name == "launcher-update.lock";
      for (const std::string_view entry : kKeptEntries)
        kept = kept || name == entry;
      if (!kept) leftovers.push_back(it->path());
    }
    for (const fs::path& path : leftovers) {
      std::error_code ignored;
      fs::remove_all(path, ignored);  // never follows a link
    }
    // The lock last, and only while it is free: taking it first keeps a new holder's.
    FileLock lock;
    if (fs::exists(fs::symlink_status(utf8Path(InstallLock::pathIn(updateFolder)), error)) &&
        lock.take(InstallLock::pathIn(updateFolder)) == FileLock::Outcome::taken) {
      lock.release(true);
    }
  }
  removeOldEntries(release, true);
  std::error_code ignored;
  fs::remove(update, ignored);  // only when empty
}

}  // namespace scf
