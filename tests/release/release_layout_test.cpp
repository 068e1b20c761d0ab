/*
 * Exercises openRelease, which takes a release folder and fills a ReleaseLayout, the launcher and
 * video settings and the release identity, and reports the first missing piece. The
 * OpenReleaseTest fixture makes a temporary release folder, a user folder and a PATH that holds
 * only the test's own programs. It pins every environment variable the layout reads, so the host
 * machine cannot change the results. Each test places or leaves out the build script, the kit
 * manifest and an interpreter, or varies the user-folder and locale variables. It then calls open
 * and checks the paths, the missing item and the chosen language.
 */
#include "release/release_layout.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/exe_path.h"
#include "platform/executable_name.h"
#include "platform/utf8_path.h"
#include "release/launcher_settings.h"
#include "release/release_identity.h"
#include "release/tr.h"
#include "release/user_folder.h"
#include "release/video_settings.h"
#include "support/test_support.h"

namespace scf {
namespace {

namespace fs = std::filesystem;

// Where the interpreter is looked for, by the system's conventions.
#ifdef _WIN32
constexpr const char* kShippedPython = "/kit/python/python.exe";
constexpr const char* kPythonName = "python.exe";
// Joins the two PATH folders in SystemPythonIsNamedByItsFullPath.
constexpr const char* kPathListSeparator = ";";
#else
// Starts with a slash because the tests append it directly to the release folder string.
constexpr const char* kShippedPython = "/kit/python/bin/python3";
constexpr const char* kPythonName = "python3";
constexpr const char* kPathListSeparator = ":";
#endif

// Paths compared as the system spells them.
#define EXPECT_SAME_PATH(actual, expected) \
  EXPECT_EQ(testing::nativePath(actual), testing::nativePath(expected))

// What openRelease fills, held together as the launcher holds it.
struct Opened {
  ReleaseLayout layout;
  LauncherSettings settings;
  VideoSettings video;
  ReleaseIdentity identity;
  // Empty when nothing is missing; otherwise the release-relative item or the interpreter name, as
  // the parameterized cases expect.
  std::string missingItem;
  bool pythonMissing = false;
};

// Copies the MissingPiece result into the same Opened the other fields were filled into, so one
// object holds everything. Calling it again on the same Opened overwrites the earlier result, and
// WithoutAppDataTheXdgRuleDecides depends on that.
void open(Opened& opened, const std::string& releaseDir) {
  const MissingPiece missing =
      openRelease(releaseDir, opened.layout, opened.settings, opened.video, opened.identity);
  opened.missingItem = missing.item;
  opened.pythonMissing = missing.python;
}

// Every variable the layout reads, with a release folder and a user folder in a temporary place,
// and a PATH on which only the test's own programs are found.
class OpenReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // openRelease changes the process-wide interface language (LanguageTest reads it back with
    // language()), so the current one is kept for TearDown to restore.
    savedLanguage = language();
    release = folder / "release";
    user = folder / "user";
    bin = folder / "bin";
    fs::create_directories(utf8Path(release));
    fs::create_directories(utf8Path(bin));
    // Blanks these so that only ZA2D_USER_DIR, HOME and LANG decide the user folder and language
    // unless a test sets more; the comment in WithoutPathTheWorkingFolderIsNotSearched treats an
    // empty value as unset.
    for (const char* name : {"APPDATA", "XDG_DATA_HOME", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
      setEnv(name, "");
    }
    // Only the release and bin folders are created here; FillsEveryPathFromTheTwoRoots expects
    // openRelease itself to create the user folder.
    setEnv("ZA2D_USER_DIR", user);
    setEnv("HOME", folder / "home");
    // A C locale gives English (see LanguageListIgnoredUnderC), so by default every test runs with
    // the English interface.
    setEnv("LANG", "C.UTF-8");
    // bin starts empty, so no interpreter is found on PATH until a test places one there.
    setEnv("PATH", bin);
  }
  void TearDown() override { setLanguage(savedLanguage); }

  // The three pieces openRelease checks: with all of them present, missingItem is empty and
  // pythonMissing is false.
  void makeCompleteRelease() {
    testing::writeFile(release + "/source/tools/scf_build.py", "");
    testing::writeFile(release + "/kit/kit_manifest.json", "{}");
    placeProgram(release + kShippedPython);
  }

  // On POSIX, the 0755 mode makes the script executable, which the PATH search requires
  // (SystemPythonIsNamedByItsFullPath skips a non-executable one). Windows has no execute bit, so
  // the file alone is enough there.
  static void placeProgram(const std::string& path) {
    testing::writeFile(path, "#!/bin/sh\n");
#ifndef _WIN32
    ::chmod(path.c_str(), 0755);
#endif
  }

  // Names every variable that SetUp and the tests change, including those that are only blanked.
  testing::EnvGuard env{{"ZA2D_USER_DIR", "APPDATA", "XDG_DATA_HOME", "HOME", "LANGUAGE", "LC_ALL",
                         "LC_MESSAGES", "LANG", "PATH"}};
  testing::TempFolder folder;
  std::string savedLanguage;
  std::string release;
  std::string user;
  std::string bin;
};

TEST_F(OpenReleaseTest, FillsEveryPathFromTheTwoRoots) {
  makeCompleteRelease();
  Opened opened;
  open(opened, release);
  const ReleaseLayout& l = opened.layout;
  EXPECT_SAME_PATH(l.releaseDir, release);
  EXPECT_SAME_PATH(l.sourceDir, release + "/source");
  EXPECT_SAME_PATH(l.kitDir, release + "/kit");
  EXPECT_SAME_PATH(l.pythonExe, release + kShippedPython);
  EXPECT_SAME_PATH(l.buildScript, release + "/source/tools/scf_build.py");
  EXPECT_SAME_PATH(l.buildDir, release + "/build");
  EXPECT_SAME_PATH(l.buildLogsDir, release + "/build/logs");
  EXPECT_SAME_PATH(l.gameDir, release + "/game");
  EXPECT_SAME_PATH(l.gameExe, release + "/game/" + executableName("scf"));
  EXPECT_SAME_PATH(l.bootFile, release + "/game/SXUS_902.10");
  EXPECT_SAME_PATH(l.discIso, release + "/game/disc.iso");
  EXPECT_SAME_PATH(l.releaseIni, release + "/source/release.ini");
  EXPECT_SAME_PATH(l.builtFromIni, release + "/game/built_from.ini");
  EXPECT_SAME_PATH(l.userDir, user);
  EXPECT_SAME_PATH(l.launcherIni, user + "/launcher.ini");
  EXPECT_SAME_PATH(l.videoIni, user + "/video.ini");
  EXPECT_SAME_PATH(l.userLogsDir, user + "/logs");
  EXPECT_SAME_PATH(l.crashesDir, user + "/crashes");
  // Created by openRelease, because SetUp made only the release and bin folders.
  EXPECT_TRUE(fs::is_directory(utf8Path(user)));
  EXPECT_EQ(opened.missingItem, "");
  EXPECT_FALSE(opened.pythonMissing);
  // No launcher.ini: defaults, and nothing written back.
  EXPECT_TRUE(opened.settings.motion);
  EXPECT_TRUE(opened.settings.updateCheck);
  EXPECT_EQ(opened.settings.disc, "");
  EXPECT_FALSE(testing::exists(l.launcherIni));
  // No release.ini or changelog exists here, yet the identity still reports this version.
  EXPECT_EQ(opened.identity.displayVersion, "0.8.0");
}

TEST_F(OpenReleaseTest, RelativeReleaseFolderStaysRelative) {
  testing::CwdGuard cwd(folder.path());
  makeCompleteRelease();
  Opened opened;
  open(opened, "release");
  // Compared as exact text, not through EXPECT_SAME_PATH: the relative release folder is kept as
  // given, unlike a relative user folder, which is made absolute.
  EXPECT_EQ(opened.layout.releaseDir, "release");
  EXPECT_SAME_PATH(opened.layout.sourceDir, "release/source");
  EXPECT_SAME_PATH(opened.layout.pythonExe, std::string("release") + kShippedPython);
  EXPECT_EQ(opened.missingItem, "");
}

// Each flag places one piece before open. missingItem is what openRelease must report, and
// pythonMissing is whether it found no interpreter at all.
struct MissingCase {
  const char* name;
  bool script;
  bool manifest;
  bool shippedFolder;
  bool shippedInterpreter;
  bool pythonOnPath;
  const char* missingItem;
  bool pythonMissing;
};

class MissingItemTest : public OpenReleaseTest,
                        public ::testing::WithParamInterface<MissingCase> {};

// The cases show the order of the checks. The build script is checked first, even when the kit is
// complete (NoScriptButKit). Next comes the kit: a missing manifest reports "kit/" even with
// python on PATH (SystemPythonWithoutManifest). A shipped interpreter folder without its
// interpreter also reports "kit/" rather than falling back to PATH (ShippedInterpreterMissing).
// Only with no interpreter anywhere is the interpreter name reported, with pythonMissing set.
TEST_P(MissingItemTest, ReportsTheFirstMissingPiece) {
  const MissingCase& c = GetParam();
  if (c.script) testing::writeFile(release + "/source/tools/scf_build.py", "");
  if (c.manifest) testing::writeFile(release + "/kit/kit_manifest.json", "{}");
  if (c.shippedFolder) fs::create_directories(utf8Path(release + kShippedPython).parent_path());
  if (c.shippedInterpreter) placeProgram(release + kShippedPython);
  if (c.pythonOnPath) placeProgram(bin + "/" + kPythonName);
  // Every case has the same disc setting, so the reported item depends only on the release pieces
  // placed above.
  testing::writeFile(user + "/launcher.ini", "disc = /games/scrapfury.iso\n");
  Opened opened;
  open(opened, release);
  EXPECT_SAME_PATH(opened.missingItem, c.missingItem);
  EXPECT_EQ(opened.pythonMissing, c.pythonMissing);
}

// Each case is named by its name field, so a failure points to the case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingItemTest,
    ::testing::Values(
        MissingCase{"NothingThere", false, false, false, false, true, "source/tools/scf_build.py",
                    false},
        MissingCase{"NoScriptButKit", false, true, true, true, true, "source/tools/scf_build.py",
                    false},
        MissingCase{"InterpreterWithoutManifest", true, false, true, true, true, "kit/", false},
        MissingCase{"ShippedInterpreterMissing", true, true, true, false, true, "kit/", false},
        MissingCase{"SystemPythonWithoutManifest", true, false, false, false, true, "kit/", false},
        MissingCase{"NoPythonAnywhere", true, true, false, false, false, "python3", true},
        MissingCase{"SystemPython", true, true, false, false, true, "", false},
        MissingCase{"ShippedPython", true, true, true, true, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenReleaseTest, SystemPythonIsNamedByItsFullPath) {
  testing::writeFile(release + "/source/tools/scf_build.py", "");
  testing::writeFile(release + "/kit/kit_manifest.json", "{}");
#ifndef _WIN32
  // Windows has no execute permission: there the first PATH folder simply has none.
  testing::writeFile(bin + "/python3", "not executable");
#endif
  const std::string second = folder / "bin2";
  placeProgram(second + "/" + kPythonName);
  // PATH lists bin then bin2: on POSIX the search must pass over the non-executable python3 in bin
  // and return the full path in bin2.
  setEnv("PATH", bin + kPathListSeparator + second);
  Opened opened;
  open(opened, release);
  EXPECT_SAME_PATH(opened.layout.pythonExe, second + "/" + kPythonName);
}

// Python is placed in the working folder, and PATH is emptied. The search must not fall back to
// the current folder. On POSIX it may still find an interpreter in /usr/local/bin, /usr/bin or
// /bin; on Windows it must find nothing.
TEST_F(OpenReleaseTest, WithoutPathTheWorkingFolderIsNotSearched) {
  testing::writeFile(release + "/source/tools/scf_build.py", "");
  testing::writeFile(release + "/kit/kit_manifest.json", "{}");
  placeProgram(folder / kPythonName);
  testing::CwdGuard cwd(folder.path());
  // An empty value unsets the variable: both are the same case here.
  setEnv("PATH", "");
  Opened opened;
  open(opened, release);
  const std::string found = opened.layout.pythonExe;
  EXPECT_NE(testing::nativePath(found), testing::nativePath(folder / kPythonName));
#ifdef _WIN32
  EXPECT_EQ(found, "") << "Windows has no usual folders to fall back on";
#else
  EXPECT_TRUE(found.empty() || found.starts_with("/usr/local/bin/") ||
              found.starts_with("/usr/bin/") || found.starts_with("/bin/"))
      << found;
#endif
  // pythonMissing must agree with whether any interpreter path was found.
  EXPECT_EQ(opened.pythonMissing, found.empty());
}

// The '#' inside the value is part of the path, not a comment. The file does not exist, and it is
// still loaded as written.
TEST_F(OpenReleaseTest, LoadsTheDiscSettingWithoutCheckingIt) {
  makeCompleteRelease();
  testing::writeFile(user + "/launcher.ini", "disc = /nowhere/x#1.iso\n");
  Opened opened;
  open(opened, release);
  EXPECT_EQ(opened.settings.disc, "/nowhere/x#1.iso");
}

// The inline comment after the mode value is stripped.
TEST_F(OpenReleaseTest, LoadsVideoSettings) {
  makeCompleteRelease();
  testing::writeFile(user + "/video.ini", "size = 1280x720\nmode = borderless # comment\n");
  Opened opened;
  open(opened, release);
  EXPECT_TRUE(opened.video.loaded);
  EXPECT_EQ(opened.video.width, 1280);
  EXPECT_EQ(opened.video.mode, "borderless");
}

// A nullptr field is unset through setOrUnset, while an empty string sets the variable to empty;
// EmptyLcAllIgnored and EmptySettingUsesDesktop depend on that difference.
struct LanguageCase {
  const char* name;
  const char* setting;       // nullptr: no launcher.ini
  const char* languageList;  // LANGUAGE
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* code;  // the interface language chosen
};

class LanguageTest : public OpenReleaseTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageTest, PicksTheInterfaceLanguage) {
  const LanguageCase& c = GetParam();
#ifdef _WIN32
  // Without a saved setting the desktop locale decides, and on Windows that comes from the desktop
  // itself rather than these variables.
  if (!c.setting || !*c.setting)
    GTEST_SKIP() << "the Windows desktop's language is its user interface language, not the "
                    "locale variables";
#endif
  makeCompleteRelease();
  if (c.setting) testing::writeFile(user + "/launcher.ini", std::string("language = ") + c.setting);
  // Snapshot of the file's bytes, compared after open to prove the chosen language is not saved.
  const std::string before = c.setting ? testing::readFile(user + "/launcher.ini") : "";
  testing::setOrUnset({{"LANGUAGE", c.languageList},
                       {"LC_ALL", c.lcAll},
                       {"LC_MESSAGES", c.lcMessages},
                       {"LANG", c.lang}});
  // Starts from a language other than the expected one, so the check below passes only if open set
  // the language.
  setLanguage(std::string_view(c.code) == "en" ? "fr" : "en");
  Opened opened;
  open(opened, release);
  EXPECT_EQ(language(), c.code);
  // The chosen default is never written back.
  EXPECT_EQ(testing::exists(user + "/launcher.ini"), c.setting != nullptr);
  if (c.setting) EXPECT_EQ(testing::readFile(user + "/launcher.ini"), before);
}

// Together the cases give the precedence. A known saved setting wins over every variable
// (SettingEnglish ignores LANGUAGE=fr), and an unknown one gives English. Otherwise the LANGUAGE
// list is used, skipping unknown entries, unless the locale is C. Then LC_ALL, unless empty, then
// LC_MESSAGES, then LANG. pt_BR is matched whole, while pt_PT and unknown locales give English.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageTest,
    ::testing::Values(
        LanguageCase{"FrenchDesktop", nullptr, nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr"},
        LanguageCase{"EnglishDesktop", nullptr, nullptr, nullptr, nullptr, "en_GB.UTF-8", "en"},
        LanguageCase{"NoLocale", nullptr, nullptr, nullptr, nullptr, nullptr, "en"},
        LanguageCase{"LcAllFirst", nullptr, nullptr, "en_US.UTF-8", nullptr, "fr_FR", "en"},
        LanguageCase{"LcMessagesBeforeLang", nullptr, nullptr, nullptr, "fr_CA", "en_US", "fr"},
        LanguageCase{"EmptyLcAllIgnored", nullptr, nullptr, "", nullptr, "fr_BE", "fr"},
        LanguageCase{"LanguageListFirst", nullptr, "fr:en", nullptr, nullptr, "en_US.UTF-8", "fr"},
        LanguageCase{"LanguageListSkipsTheUnknown", nullptr, "xx:fr", nullptr, nullptr, "en_US",
                     "fr"},
        LanguageCase{"LanguageListIgnoredUnderC", nullptr, "fr", nullptr, nullptr, "C", "en"},
        LanguageCase{"UnknownDesktopGivesEnglish", nullptr, nullptr, nullptr, nullptr, "xx_YY",
                     "en"},
        LanguageCase{"GermanDesktop", nullptr, nullptr, nullptr, nullptr, "de_AT.UTF-8", "de"},
        LanguageCase{"BrazilianDesktop", nullptr, nullptr, nullptr, nullptr, "pt_BR.UTF-8",
                     "pt_BR"},
        LanguageCase{"PortugueseDesktopGivesEnglish", nullptr, nullptr, nullptr, nullptr, "pt_PT",
                     "en"},
        LanguageCase{"RussianList", nullptr, "ru:en", nullptr, nullptr, "en_US.UTF-8", "ru"},
        LanguageCase{"SpanishLcMessages", nullptr, nullptr, nullptr, "es_ES", "en_US", "es"},
        LanguageCase{"SettingUnknown", "xx", nullptr, nullptr, nullptr, "fr_FR", "en"},
        LanguageCase{"SettingGerman", "de", nullptr, nullptr, nullptr, "fr_FR", "de"},
        LanguageCase{"SettingBrazilian", "pt_BR", nullptr, nullptr, nullptr, "fr_FR", "pt_BR"},
        LanguageCase{"SettingFrench", "fr", nullptr, nullptr, nullptr, "en_US", "fr"},
        LanguageCase{"SettingEnglish", "en", "fr", nullptr, nullptr, "fr_FR", "en"},
        LanguageCase{"EmptySettingUsesDesktop", "", nullptr, nullptr, nullptr, "fr_FR", "fr"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenReleaseTest, RelativeUserFolderIsMadeAbsoluteAndCreated) {
  testing::CwdGuard cwd(folder.path());
  // A relative value with ".", ".." and a trailing slash: openRelease resolves it against the
  // working folder and normalizes it to ".../data/user dir" with no trailing slash.
  setEnv("ZA2D_USER_DIR", "data/./saves/../user dir/");
  Opened opened;
  open(opened, release);
  const std::string expected =
      testing::nativePath(utf8String(fs::current_path()) + "/data/user dir");
  EXPECT_EQ(opened.layout.userDir, expected);
  EXPECT_TRUE(fs::is_directory(utf8Path(expected)));
  EXPECT_SAME_PATH(opened.layout.launcherIni, expected + "/launcher.ini");
}

// An empty ZA2D_USER_DIR counts as unset, so APPDATA decides and a fixed subfolder is added under
// it.
TEST_F(OpenReleaseTest, EmptyUserDirVariableLetsAppDataDecide) {
  setEnv("ZA2D_USER_DIR", "");
  setEnv("APPDATA", folder / "appdata");
  Opened opened;
  open(opened, release);
  EXPECT_SAME_PATH(opened.layout.userDir, folder / "appdata/ZER_Avudud");
  EXPECT_TRUE(fs::is_directory(utf8Path(opened.layout.userDir)));
}

TEST_F(OpenReleaseTest, WithoutAppDataTheXdgRuleDecides) {
  setEnv("ZA2D_USER_DIR", "");
  setEnv("APPDATA", "");
  setEnv("XDG_DATA_HOME", folder / "xdg");
  Opened opened;
  open(opened, release);
  EXPECT_SAME_PATH(opened.layout.userDir, folder / "xdg/ZER_Avudud");

  // The same Opened is reused. With XDG_DATA_HOME empty, the user folder falls back to
  // HOME/.local/share.
  setEnv("XDG_DATA_HOME", "");
  open(opened, release);
  EXPECT_SAME_PATH(opened.layout.userDir, folder / "home/.local/share/ZER_Avudud");
  EXPECT_TRUE(fs::is_directory(utf8Path(opened.layout.userDir)));

  // A relative XDG_DATA_HOME is invalid and ignored.
  setEnv("XDG_DATA_HOME", "relative/data");
  open(opened, release);
  EXPECT_SAME_PATH(opened.layout.userDir, folder / "home/.local/share/ZER_Avudud");
}

// With no HOME and no user variable, the user folder lies beside the test executable, whatever the
// release folder is.
TEST_F(OpenReleaseTest, WithoutHomeTheExecutablesFolderDecidesEvenWithReleaseElsewhere) {
  setEnv("ZA2D_USER_DIR", "");
  setEnv("HOME", "");
  const std::string expected = testing::nativePath(exeFolder() + "/user");
  // Recorded so the test removes the folder only if it created it, leaving the executable's folder
  // as it found it; the error_code overload keeps a failed removal from throwing.
  const bool existed = fs::exists(utf8Path(expected));
  Opened opened;
  open(opened, release);
  EXPECT_EQ(opened.layout.userDir, expected);
  EXPECT_EQ(opened.layout.releaseDir, release);
  EXPECT_SAME_PATH(opened.layout.sourceDir, release + "/source");
  EXPECT_TRUE(fs::is_directory(utf8Path(expected)));
  std::error_code error;
  if (!existed) fs::remove_all(utf8Path(expected), error);
}

// The release folder does not exist, so only the release paths follow it, the user folder is
// unchanged, and the build script is the first missing piece.
TEST_F(OpenReleaseTest, ReleaseElsewhereMovesOnlyReleasePaths) {
  const std::string elsewhere = folder / "other place/rel";
  Opened opened;
  open(opened, elsewhere);
  EXPECT_EQ(opened.layout.releaseDir, elsewhere);
  EXPECT_SAME_PATH(opened.layout.gameExe, elsewhere + "/game/" + executableName("scf"));
  EXPECT_SAME_PATH(opened.layout.userDir, user);
  EXPECT_SAME_PATH(opened.missingItem, "source/tools/scf_build.py");
}

// Version and commit come from release.ini. The changelog text is the body under the matching
// version heading. Every file listed in update/old_files.txt is removed, and so is the update
// folder itself.
TEST_F(OpenReleaseTest, ReadsIdentityThenCleansOldFiles) {
  makeCompleteRelease();
  testing::writeFile(release + "/source/release.ini", "version = 0.9.0\ncommit = abc\n");
  testing::writeFile(release + "/CHANGELOG.md", "## [0.9.0] - 2026-11-02\n- New.\n");
  testing::writeFile(release + "/scf-launcher.scf-old", "old");
  testing::writeFile(release + "/update/old_files.txt", release + "/scf-launcher.scf-old\n");
  Opened opened;
  open(opened, release);
  EXPECT_EQ(opened.identity.releaseCommit, "abc");
  EXPECT_EQ(opened.identity.displayVersion, "0.9.0");
  EXPECT_EQ(opened.identity.changelogText, "- New.");
  EXPECT_FALSE(testing::exists(release + "/scf-launcher.scf-old"));
  EXPECT_FALSE(testing::exists(release + "/update"));
}

// Accents and spaces in the release folder, the user folder and the disc image path: every
// file is found, read and written under the name the user gave it.
TEST_F(OpenReleaseTest, NamesWithAccentsAndSpacesAreKept) {
  // Reassigned after SetUp and before makeCompleteRelease, so the helpers build into the new
  // paths; the user variable is set again because SetUp set the old one.
  release = folder / "Jeux vidéo/Scrap Fury – édition";
  user = folder / "Données de l'utilisateur/Zoé";
  const std::string disc = folder / "Images disque/Scrap Fury (été).iso";
  setEnv("ZA2D_USER_DIR", user);
  makeCompleteRelease();
  testing::writeFile(disc, "disc");
  testing::writeFile(user + "/launcher.ini", "disc = " + disc + "\nlanguage = fr\n");
  testing::writeFile(user + "/video.ini", "size = 1600x900\n");
  testing::writeFile(release + "/source/release.ini", "version = 0.9.1\ncommit = abc\n");

  Opened opened;
  open(opened, release);
  EXPECT_EQ(opened.missingItem, "");
  EXPECT_SAME_PATH(opened.layout.userDir, user);
  EXPECT_SAME_PATH(opened.layout.pythonExe, release + kShippedPython);
  EXPECT_EQ(opened.settings.disc, disc);
  EXPECT_EQ(opened.video.width, 1600);
  EXPECT_EQ(opened.identity.displayVersion, "0.9.1");

  // Saved back in place, atomically, beside the file it replaces.
  opened.settings.motion = false;
  ASSERT_TRUE(opened.settings.save(opened.layout.launcherIni));
  opened.video.width = 1920;
  ASSERT_TRUE(opened.video.save(opened.layout.videoIni));
  LauncherSettings again;
  ASSERT_TRUE(again.load(user + "/launcher.ini"));
  EXPECT_EQ(again.disc, disc);
  EXPECT_FALSE(again.motion);
  VideoSettings video;
  ASSERT_TRUE(video.load(user + "/video.ini"));
  EXPECT_EQ(video.width, 1920);
  // Lists the user folder after both saves: only the two settings files may remain.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(utf8Path(user)))
    names.push_back(utf8String(entry.path().filename()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"launcher.ini", "video.ini"}))
      << "no temporary file is left behind";
}

}  // namespace
}  // namespace scf
