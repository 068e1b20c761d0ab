/*
 * Checks how resolveLayout picks the first screen from a release folder and the user folder named
 * by ZA2D_USER_DIR. SetUp builds a complete release with the build script, the kit manifest and
 * the shipped Python. Each test then removes a piece or writes a launcher.ini before resolving.
 * The expected order is that a missing release piece outranks a configured disc, and a disc in
 * launcher.ini opens the main screen even when its path does not exist.
 */
#include "app/resolve_layout.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/env.h"
#include "platform/utf8_path.h"
#include "release/tr.h"
#include "support/test_support.h"

namespace scf {
namespace {

#ifdef _WIN32
// Path of the shipped interpreter inside the release; SetUp writes a script there so the release
// counts as complete.
constexpr const char* kShippedPython = "/kit/python/python.exe";
#else
constexpr const char* kShippedPython = "/kit/python/bin/python3";
#endif

// A release folder and a user folder in a temporary place; the release is complete unless a
// test takes a piece away.
class ResolveLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved so TearDown can put the language back; only French or English is restored.
    savedFrench = (language() == "fr");
    setEnv("ZA2D_USER_DIR", user);
    setEnv("LANG", "C.UTF-8");
    testing::writeFile(release + "/source/tools/scf_build.py", "");
    testing::writeFile(release + "/kit/kit_manifest.json", "{}");
    // The interpreter is a shell script; on POSIX it is made executable with mode 0755 right
    // after.
    testing::writeFile(release + kShippedPython, "#!/bin/sh\n");
#ifndef _WIN32
    ::chmod((release + kShippedPython).c_str(), 0755);
#endif
  }
  void TearDown() override {
    setLanguage(savedFrench ? "fr" : "en");
  }

  // Names the two variables SetUp overwrites.
  testing::EnvGuard env{{"ZA2D_USER_DIR", "LANG"}};
  testing::TempFolder folder;
  bool savedFrench = false;
  // Both paths are built from folder, so folder must be declared above them: members initialise in
  // declaration order.
  std::string release = folder / "release";
  std::string user = folder / "user";
};

TEST_F(ResolveLayoutTest, WithoutADiscTheWelcomeScreenOpens) {
  App app;
  resolveLayout(app, release);
  EXPECT_EQ(app.missingItem, "");
  EXPECT_EQ(app.nav.screen(), Screen::welcome);
}

TEST_F(ResolveLayoutTest, WithADiscTheMainScreenOpensBeforeTheDiscIsChecked) {
  // The exact comparison below shows the '#' stays part of the value rather than being read as a
  // comment.
  testing::writeFile(user + "/launcher.ini", "disc = /nowhere/x#1.iso\n");
  App app;
  resolveLayout(app, release);
  EXPECT_EQ(app.settings.disc, "/nowhere/x#1.iso");
  EXPECT_EQ(app.nav.screen(), Screen::main);
}

TEST_F(ResolveLayoutTest, AMissingPieceOpensTheMissingFilesScreenEvenWithADisc) {
  testing::writeFile(user + "/launcher.ini", "disc = /games/scrapfury.iso\n");
  std::filesystem::remove(utf8Path(release + "/kit/kit_manifest.json"));
  App app;
  resolveLayout(app, release);
  // The missing piece is reported as the folder that held the removed manifest, in native
  // separators; the interpreter is still found.
  EXPECT_EQ(app.missingItem, testing::nativePath("kit/"));
  EXPECT_FALSE(app.pythonMissing);
  EXPECT_EQ(app.nav.screen(), Screen::missingFiles);
}

}  // namespace
}  // namespace scf
