// The support package: its members with their caps, what is left out and named, no home folder
// or user name in it, its name and place, a zip written whole or not at all, and its save on a
// worker.
#include "app/support_package.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/support_save.h"
#include "app/support_zip.h"
#include "platform/local_time.h"
#include "release/tr.h"
#include "support/test_support.h"

namespace scf {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// A release and user folder under a home of "anna", as resolved at start.
struct PackageFixture {
  // Temporary root; the fake home lies under it, so the tests can search every member for its
  // path.
  TempFolder dir;
  SupportInputs inputs;

  // Lays out the release and user folders by hand under the fake home, creates the folders the
  // package reads, and writes files that hold the home path or the user name so their redaction
  // can be checked.
  PackageFixture() {
    const std::string home = dir / "home/anna";
    ReleaseLayout& layout = inputs.layout;
    layout.releaseDir = home + "/release";
    layout.sourceDir = layout.releaseDir + "/source";
    layout.buildDir = layout.releaseDir + "/build";
    layout.buildLogsDir = layout.buildDir + "/logs";
    layout.releaseIni = layout.sourceDir + "/release.ini";
    layout.userDir = home + "/user";
    layout.userLogsDir = layout.userDir + "/logs";
    layout.crashesDir = layout.userDir + "/crashes";
    layout.launcherIni = layout.userDir + "/launcher.ini";
    layout.videoIni = layout.userDir + "/video.ini";
    for (const std::string& folder : {layout.sourceDir, layout.buildLogsDir, layout.userLogsDir,
                                      layout.crashesDir, home + "/Desktop"})
      std::filesystem::create_directories(utf8Path(folder));
    inputs.home = home;
    inputs.userName = "anna";
    inputs.disc = home + "/discs/scf.iso";
    inputs.language = "en";
    // The environment hints point HOME and XDG_CONFIG_HOME into the fake home rather than the real
    // one.
    inputs.folderHints.environment = {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"}};
    writeFile(layout.launcherIni, "disc = " + home + "/discs/scf.iso\n");
    writeFile(layout.releaseIni, "version = 0.8.0\n");
    // The user name appears here with a capital letter, and the expectation below shows it
    // replaced by <user>, so the match ignores case.
    writeFile(layout.userLogsDir + "/launcher.log", "2026-12-11 14:00:00 by Anna\n");
    writeFile(layout.releaseDir + "/CHANGELOG.md", "# Changelog\n\n## [0.8.0] - 2026-12-10\n");
    inputs.identity.displayVersion = "0.8.0";
  }

  // Gathers supportMembers into a map by member name, moving the bytes out of the temporary
  // vector; a repeated name would keep only the last member.
  std::map<std::string, std::string> members() const {
    std::map<std::string, std::string> byName;
    for (ZipMember& member : supportMembers(inputs))
      byName[member.name] = std::move(member.bytes);
    return byName;
  }
};

TEST(SupportPackage, ItsMembersHoldNoHomeFolderAndNoUserName) {
  PackageFixture fixture;
  const auto members = fixture.members();
  for (const char* name : {"system.txt", "launcher/launcher.log", "settings/launcher.ini",
                           "release/release.ini", "release/changelog-version.txt"})
    EXPECT_EQ(members.count(name), 1u) << name;
  // The home prefix in copied settings becomes ~.
  EXPECT_EQ(members.at("settings/launcher.ini"), "disc = ~/discs/scf.iso\n");
  EXPECT_EQ(members.at("launcher/launcher.log"), "2026-12-11 14:00:00 by <user>\n");
  // Only the heading of the current version is taken from the changelog.
  EXPECT_EQ(members.at("release/changelog-version.txt"), "## [0.8.0] - 2026-12-10\n");
  // Every member, system.txt included, is searched for the raw home path and the lower-case user
  // name.
  for (const auto& [name, bytes] : members) {
    EXPECT_EQ(bytes.find(fixture.inputs.home), std::string::npos) << name;
    EXPECT_EQ(bytes.find("anna"), std::string::npos) << name;
  }
  EXPECT_NE(members.at("system.txt").find("release folder: ~/release\n"), std::string::npos);
}

TEST(SupportPackage, MembersKeepTheirEndWithinTheCapsAndTheNewestCrashReports) {
  PackageFixture fixture;
  const ReleaseLayout& layout = fixture.inputs.layout;
  // 99 characters plus a newline make each line exactly 100 bytes, which is what the loops below
  // add per line.
  const std::string line(99, 'x');
  {
    std::ofstream big(utf8Path(layout.buildLogsDir + "/compile.log"), std::ios::binary);
    // compile.log reaches at least three times the member cap before a final line, so finding that
    // line in the kept bytes shows the cut drops the start.
    for (std::uint64_t written = 0; written < 3 * kSupportMemberBytes; written += 100)
      big << line << '\n';
    big << "last\n";
  }
  // Twelve more logs, each reaching the member cap, so the caps on each member and on their sum
  // are both tested.
  for (int n = 0; n < 12; ++n) {
    const std::string path = layout.buildLogsDir + "/stage" + std::to_string(n) + ".log";
    std::ofstream log(utf8Path(path), std::ios::binary);
    for (std::uint64_t written = 0; written < kSupportMemberBytes; written += 100)
      log << line << '\n';
  }
  // The huge log is the newest, so it is among the stage logs taken.
  std::filesystem::last_write_time(
      utf8Path(layout.buildLogsDir + "/compile.log"),
      std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
  // Crash n gets a time n-10 hours from now, so crash4 is the newest and crash0 the oldest; the
  // test expects exactly crash4, crash3 and crash2, and not crash1.
  for (int n = 0; n < 5; ++n) {
    const std::string path = layout.crashesDir + "/crash" + std::to_string(n) + ".txt";
    writeFile(path, "crash " + std::to_string(n) + "\n");
    std::filesystem::last_write_time(
        utf8Path(path), std::filesystem::file_time_type::clock::now() + std::chrono::hours(n - 10));
  }
  const auto members = fixture.members();
  std::uint64_t total = 0;
  for (const auto& [name, bytes] : members) {
    EXPECT_LE(bytes.size(), kSupportMemberBytes) << name;
    total += bytes.size();
  }
  EXPECT_LE(total, kSupportTotalBytes);
  const std::string& compile = members.at("build-logs/compile.log");
  // The last five bytes must be the final line.
  EXPECT_EQ(compile.substr(compile.size() - 5), "last\n");
  EXPECT_EQ(members.count("crashes/crash4.txt") + members.count("crashes/crash3.txt") +
                members.count("crashes/crash2.txt"),
            3u);
  EXPECT_EQ(members.count("crashes/crash1.txt"), 0u);
}

TEST(SupportPackage, HostileFilesAreNamedAndLeftOut) {
  PackageFixture fixture;
  const ReleaseLayout& layout = fixture.inputs.layout;
  // A crash report starting with non-text bytes; the explicit length of 6 keeps the embedded zero
  // bytes in the string.
  writeFile(layout.crashesDir + "/binary.txt", std::string("MZ\0\0\x01\x02", 6));
  // A folder at the video.ini path gives a name that exists but is not a file.
  std::filesystem::create_directories(utf8Path(layout.videoIni));
  std::filesystem::remove(utf8Path(layout.releaseIni));
#ifndef _WIN32
  // A FIFO named like a rotated log; opening a FIFO for reading blocks until a writer appears, so
  // it must be reported and left out.
  ASSERT_EQ(::mkfifo((layout.userLogsDir + "/launcher.1.log").c_str(), 0600), 0);
#endif
  const auto members = fixture.members();
  const std::string& system = members.at("system.txt");
  EXPECT_EQ(members.count("crashes/binary.txt"), 0u);
  EXPECT_NE(system.find("binary.txt: binary"), std::string::npos) << system;
  EXPECT_NE(system.find("video.ini: a folder"), std::string::npos) << system;
  EXPECT_NE(system.find("release.ini: missing"), std::string::npos) << system;
#ifndef _WIN32
  EXPECT_NE(system.find("launcher.1.log: not a plain file"), std::string::npos) << system;
#endif
}

TEST(SupportPackage, ItsNameAndPlace) {
  PackageFixture fixture;
  const std::string name = supportPackageName(wallSecondsNow());
  // "scf-support-" is 12 characters, so the rest of the 31-character name is 19 characters built
  // from the time.
  EXPECT_TRUE(name.rfind("scf-support-", 0) == 0 && name.size() == 31) << name;
  // A given path is returned unchanged.
  EXPECT_EQ(supportPackagePath(fixture.inputs, "/given.zip"), "/given.zip");
#ifndef _WIN32
  // The Desktop when there is one, else Downloads, else the user folder; never over a package.
  const std::string home = fixture.inputs.home;
  const std::string path = supportPackagePath(fixture.inputs, "");
  EXPECT_EQ(utf8Path(path).parent_path(), utf8Path(home + "/Desktop"));
  // An empty file at the chosen path makes the next call choose a different name.
  writeFile(path, "");
  EXPECT_NE(supportPackagePath(fixture.inputs, ""), path);
  // With the Desktop gone the test expects the user folder, since the fixture made no Downloads
  // folder.
  std::filesystem::remove_all(utf8Path(home + "/Desktop"));
  EXPECT_EQ(utf8Path(supportPackagePath(fixture.inputs, "")).parent_path(),
            utf8Path(fixture.inputs.layout.userDir));
#endif
}

TEST(SupportPackage, TheZipIsWrittenWholeOrNotAtAll) {
  TempFolder dir;
  Message error;
  // A space and a non-ASCII letter in the name check that the UTF-8 path reaches the file system
  // intact.
  const std::string path = dir / "package é.zip";
  ASSERT_TRUE(writeZip(path, {{"a.txt", "one"}, {"b/c.txt", std::string(100000, 'z')}}, error))
      << say(error);
  const std::string bytes = readFile(path);
  // A zip begins with the local file header signature PK\x03\x04.
  EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
  // No temporary .part file remains next to the finished zip.
  EXPECT_FALSE(std::filesystem::exists(utf8Path(path + ".part")));
  // The parent folder does not exist, so the write fails and must leave no file behind.
  EXPECT_FALSE(writeZip(dir / "no folder/p.zip", {{"a.txt", "one"}}, error));
  EXPECT_EQ(say(error).rfind("the package could not be ", 0), 0u) << say(error);
  // Kept as a message: said again in the language current when it is shown.
  setLanguage("de");
  const std::string german = say(error);
  setLanguage("en");
  // The German rendering must not contain the English phrase.
  EXPECT_EQ(german.find("the package"), std::string::npos) << german;
  EXPECT_FALSE(std::filesystem::exists(utf8Path(dir / "no folder/p.zip")));
}

TEST(SupportPackage, TheSaveRunsOnAWorkerAndSaysWhereItWent) {
  PackageFixture fixture;
  SupportSave save;
  const std::string target = fixture.dir / "out.zip";
  save.start(fixture.inputs, target);
  // start returns with the state already saving; the test then waits up to 60 seconds for the
  // worker.
  EXPECT_EQ(save.state(), SupportSave::State::saving);
  ASSERT_TRUE(save.wait(60.0));
  EXPECT_EQ(save.state(), SupportSave::State::saved) << say(save.error());
  EXPECT_EQ(save.path(), target);
  EXPECT_TRUE(std::filesystem::is_regular_file(utf8Path(target)));
  // The same SupportSave is reused for a save into a missing folder, which must end failed with an
  // error.
  save.start(fixture.inputs, fixture.dir / "missing/out.zip");
  ASSERT_TRUE(save.wait(60.0));
  EXPECT_EQ(save.state(), SupportSave::State::failed);
  EXPECT_FALSE(save.error().empty());
}

}  // namespace
}  // namespace scf
