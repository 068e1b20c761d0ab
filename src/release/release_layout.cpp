/*
 * Opens a release folder for the launcher: openRelease fills a ReleaseLayout with the release's
 * paths and the user folder's, then loads the launcher and video settings, sets the interface
 * language, finds what the release lacks, reads its identity and cleans old files. The paths must
 * be filled first, since every later step reads them from the layout.
 */
#include "release/release_layout.h"

#include <filesystem>

#include "platform/executable_name.h"
#include "platform/file_status.h"
#include "platform/language.h"
#include "platform/python_exe.h"
#include "platform/utf8_path.h"
#include "release/launcher_settings.h"
#include "release/old_files.h"
#include "release/release_identity.h"
#include "release/tr.h"
#include "release/user_folder.h"
#include "release/video_settings.h"

namespace scf {

namespace {

// Each part is added with the platform's separator, and the result comes back as UTF-8. An empty
// part ends the path with a separator, as the kit's entry uses.
std::string join(const std::string& root, std::initializer_list<const char*> parts) {
  std::filesystem::path path = utf8Path(root);
  for (const char* part : parts)
    path /= part;
  return utf8String(path);
}

void fillReleasePaths(ReleaseLayout& layout, const std::string& releaseDir) {
  layout.releaseDir = releaseDir;
  layout.sourceDir = join(releaseDir, {"source"});
  layout.kitDir = join(releaseDir, {"kit"});
  // An empty result is taken by checkCompleteness as no Python found.
  layout.pythonExe = findPythonExe(releaseDir);
  layout.buildScript = join(releaseDir, {"source", "tools", "scf_build.py"});
  layout.buildDir = join(releaseDir, {"build"});
  layout.buildLogsDir = join(releaseDir, {"build", "logs"});
  layout.gameDir = join(releaseDir, {"game"});
  layout.gameExe = join(releaseDir, {"game", executableName("scf").c_str()});
  layout.bootFile = join(releaseDir, {"game", "SXUS_902.10"});
  layout.discIso = join(releaseDir, {"game", "disc.iso"});
  layout.releaseIni = join(releaseDir, {"source", "release.ini"});
  layout.builtFromIni = join(releaseDir, {"game", "built_from.ini"});
}

void fillUserPaths(ReleaseLayout& layout) {
  layout.userDir = userFolder();
  layout.launcherIni = join(layout.userDir, {"launcher.ini"});
  layout.videoIni = join(layout.userDir, {"video.ini"});
  layout.userLogsDir = join(layout.userDir, {"logs"});
  layout.crashesDir = join(layout.userDir, {"crashes"});
}

// The first missing piece of the release, or none when it is complete.
MissingPiece checkCompleteness(const ReleaseLayout& layout) {
  MissingPiece missing;
  // The order decides which piece is named: the build script first, then the kit (its manifest, or
  // a Python path that is set but absent), and only then a missing Python. Each item is relative
  // to the release folder.
  if (!pathExists(layout.buildScript)) {
    missing.item = join("source", {"tools", "scf_build.py"});
  } else if ((!layout.pythonExe.empty() && !pathExists(layout.pythonExe)) ||
             !pathExists(join(layout.kitDir, {"kit_manifest.json"}))) {
    // The empty part makes this "kit" with a trailing separator, marking it as a folder.
    missing.item = join("kit", {""});
  } else if (layout.pythonExe.empty()) {
    missing.item = "python3";
    missing.python = true;
  }
  return missing;
}

// The first of the desktop's languages that has a catalogue; English when none has.
std::string_view desktopLanguage() {
  // Each desktop language is tried in order; e.g. "de_AT" with only a "de" catalogue gives "de".
  for (const std::string& name : desktopLanguages()) {
    const std::string_view code = languageOfLocale(name);
    if (!code.empty()) return code;
  }
  return "en";
}

}  // namespace

MissingPiece openRelease(const std::string& releaseDir, ReleaseLayout& layout,
                         LauncherSettings& settings, VideoSettings& video,
                         ReleaseIdentity& identity) {
  fillReleasePaths(layout, releaseDir);
  fillUserPaths(layout);
  // Its result is ignored: with no launcher.ini the fields keep the values they had.
  settings.load(layout.launcherIni);
  // A chosen language stays; without one the desktop's decides, and is not written back.
  setLanguage(settings.language.empty() ? desktopLanguage() : settings.language);
  video.load(layout.videoIni);
  // The result is only returned at the end, so identity and old-file cleanup still run for an
  // incomplete release.
  MissingPiece missing = checkCompleteness(layout);
  readReleaseIdentity(layout, identity);
  cleanOldFiles(releaseDir);
  return missing;
}

}  // namespace scf
