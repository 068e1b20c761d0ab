/*
 * Checks the advice a failed build gets and the details text a user can copy. failureAdvice picks
 * one of three sentences from the failed stage and the failure text, in the current language, so
 * each test fixes the language with LanguageGuard. BuildDetailsTest fills an App's layout,
 * settings, identity and progress under a temporary folder. buildDetails then joins a header, the
 * last output lines and the tail of the failed stage's log, and stepLogPath names that log.
 * header() rebuilds the expected header so that tests can compare whole strings.
 */
#include "prepare/build_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/app.h"
#include "platform/build_info.h"
#include "release/tr.h"
#include "support/test_support.h"

namespace scf {
namespace {

using testing::TempFolder;
using testing::writeFile;

constexpr const char* kDriveFull = "The drive is full. Free some space and try again.";
constexpr const char* kDiscMoved = "The disc image is no longer where it was. Select it again.";
constexpr const char* kTryAgain =
    "Try again. If it stops at the same place, copy the details and send them to us on "
    "our Portlog page (the link at the bottom).";

// Sets the language for one scope and puts it back on destruction; only French is remembered, so
// any other language comes back as English.
class LanguageGuard {
 public:
  explicit LanguageGuard(bool french) : saved_((language() == "fr")) {
    setLanguage(french ? "fr" : "en");
  }
  ~LanguageGuard() { setLanguage(saved_ ? "fr" : "en"); }

 private:
  bool saved_;
};

TEST(FailureAdvice, Table) {
  struct Case {
    const char* stage;
    const char* text;
    const char* advice;
  };
  // Rules the rows pin: "No space left on device" or "not enough free space" means a full drive in
  // any stage, and wins over "does not exist". "does not exist" means a moved disc only when the
  // stage is exactly verify, so a trailing blank breaks the match. Matching is case-sensitive, and
  // everything else, empty text included, gets the try-again advice.
  const Case cases[] = {
      {"verify", "the file /d.iso does not exist", kDiscMoved},
      {"compile", "the file /d.iso does not exist", kTryAgain},
      {"verify", "x does not exist; No space left on device", kDriveFull},
      {"verify", "No space left on device", kDriveFull},
      {"compile", "No space left on device", kDriveFull},
      {"", "not enough free space on the drive", kDriveFull},
      {"packs", "not enough free space on the drive", kDriveFull},
      {"verify", "not enough free space", kDriveFull},
      {"", "x does not exist", kTryAgain},
      {"verify ", "x does not exist", kTryAgain},
      {"verify", "no space left (lower case)", kTryAgain},
      {"verify", "The build could not start: No such file or directory", kTryAgain},
      {"stage", "", kTryAgain},
  };
  // The expected strings are English, so the language is fixed for the whole loop.
  LanguageGuard english(false);
  for (const Case& c : cases) {
    EXPECT_EQ(failureAdvice(c.stage, literal(c.text)), c.advice) << c.stage << " / " << c.text;
  }
}

TEST(FailureAdvice, French) {
  LanguageGuard french(true);
  // Even the bare words "No space" count as a full drive, and the advice comes back translated.
  EXPECT_EQ(failureAdvice("x", literal("No space")),
            "Le disque est plein. Libérez de la place et réessayez.");
  EXPECT_EQ(failureAdvice("verify", literal("does not exist")),
            "L'image disque n'est plus à son emplacement. Choisissez-la à nouveau.");
  EXPECT_EQ(failureAdvice("x", literal("y")),
            "Réessayez. Si cela s'arrête au même endroit, copiez les détails et envoyez-les nous "
            "sur notre page Portlog (le lien en bas).");
}

class BuildDetailsTest : public ::testing::Test {
 protected:
  // Commits are fixed 40-character values so header() can spell them out, and reset(0) starts an
  // empty run with no stage, output or failure.
  void SetUp() override {
    app.layout.releaseDir = temp / "release";
    app.layout.buildLogsDir = temp / "release/build/logs";
    app.settings.disc = "/discs/my disc.iso";
    app.identity.releaseVersion = "0.8.0";
    app.identity.releaseCommit = "1111111111111111111111111111111111111111";
    app.identity.builtFromCommit = "2222222222222222222222222222222222222222";
    app.progress.reset(0);
  }

  // Empty fields are left out.
  std::string header(const std::string& stage, const std::string& message) const {
    // Launcher version and source commit come from build_info, so the expected header follows the
    // build under test instead of fixed text.
    return std::string("SCF Launcher ") + kLauncherVersion + " (" + kSourceCommit + ")\n" +
           "Source: 0.8.0 1111111111111111111111111111111111111111, game built from: "
           "2222222222222222222222222222222222222222\n" +
           (stage.empty() ? "" : "Step: " + stage + "\n") +
           (message.empty() ? "" : "Message: " + message + "\n") +
           "Disc: /discs/my disc.iso\nRelease folder: " + (temp / "release") +
           "\n\n--- scf_build output ---\n";
  }

  TempFolder temp;
  App app;
};

TEST_F(BuildDetailsTest, LastSixtyOutputLinesAndTheLogsLastSixty) {
  for (int i = 1; i <= 75; ++i)
    app.progress.outputLines.push_back("out " + std::to_string(i));
  app.progress.failedStage = "compile";
  app.progress.failureText = literal("it broke");
  std::string log;
  // 100 log lines, of which the log section must show 41 to 100.
  for (int i = 1; i <= 100; ++i)
    log += "log " + std::to_string(i) + "\n";
  writeFile(temp / "release/build/logs/compile.log", log);
  // Another stage's log must not be the one reported.
  writeFile(temp / "release/build/logs/verify.log", "verify log\n");

  // Expected order: header, output lines, a blank line, then a log section named after the failed
  // stage.
  std::string expected = header("compile", "it broke");
  for (int i = 16; i <= 75; ++i)
    expected += "out " + std::to_string(i) + "\n";
  expected += "\n--- compile.log (last lines) ---\n";
  for (int i = 41; i <= 100; ++i)
    expected += "log " + std::to_string(i) + "\n";
  EXPECT_EQ(buildDetails(app.layout, app.progress, app.identity, app.settings.disc), expected);
  // The log is chosen as the failed stage's name plus ".log" in the build logs folder, returned in
  // native form.
  EXPECT_EQ(stepLogPath(app.layout, app.progress),
            testing::nativePath(temp / "release/build/logs/compile.log"));
}

TEST_F(BuildDetailsTest, OnlyTheLogsLastSixtyFourKibibytesAreRead) {
  app.progress.failedStage = "compile";
  // 100 lines of 2 KiB each: the last 64 KiB hold 31 whole lines and the end of another.
  const std::string filler(2047, 'x');
  std::string log;
  // Each line is a 4-digit number, 2043 x's and a newline, 2048 bytes in all, so 100 lines make
  // 204800 bytes.
  for (int i = 1; i <= 100; ++i)
    log += std::to_string(1000 + i) + filler.substr(4) + "\n";
  writeFile(temp / "release/build/logs/compile.log", log);
  const std::string details =
      buildDetails(app.layout, app.progress, app.identity, app.settings.disc);
  const std::string marker = "--- compile.log (last lines) ---\n";
  const std::size_t start = details.find(marker);
  ASSERT_NE(start, std::string::npos);
  const std::string tail = details.substr(start + marker.size());
  // 31 newlines and a first line of 1070: the line the 64 KiB window cuts into is dropped, not
  // shown in part.
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 32 - 1);
  EXPECT_EQ(tail.substr(0, 4), "1070") << "the first whole line of the window";
  EXPECT_EQ(tail.substr(tail.size() - 2048, 4), "1100");
}

TEST_F(BuildDetailsTest, ProgressLinesAndUnknownFieldsAreLeftOut) {
  app.identity.builtFromCommit.clear();
  app.progress.failedStage = "compile";
  app.progress.failureText = literal("it broke");
  // 100 PERCENT lines and 10 INFO lines go through feed; only the INFO lines reach outputLines,
  // and all ten fit under 60, so both the first and the last must appear.
  for (int i = 0; i < 100; ++i) {
    app.progress.feed("PERCENT compile " + std::to_string(i), 1.0);
    if (i % 10 == 0) app.progress.feed("INFO step " + std::to_string(i), 1.0);
  }
  const std::string details =
      buildDetails(app.layout, app.progress, app.identity, app.settings.disc);
  EXPECT_EQ(details.find("PERCENT"), std::string::npos) << details;
  EXPECT_NE(details.find("INFO step 0\n"), std::string::npos) << details;
  EXPECT_NE(details.find("INFO step 90\n"), std::string::npos) << details;
  // With builtFromCommit empty, the Source line ends right after the release commit.
  EXPECT_EQ(details.find("game built from"), std::string::npos) << details;
  EXPECT_NE(details.find("Source: 0.8.0 1111111111111111111111111111111111111111\n"),
            std::string::npos)
      << details;
}

TEST_F(BuildDetailsTest, FewLinesAndNoLogFile) {
  // The empty middle line is kept as a blank line; with no packs.log written, the details end
  // after the output.
  app.progress.outputLines = {"one", "", "three"};
  app.progress.failedStage = "packs";
  app.progress.failureText = literal("gone");
  EXPECT_EQ(buildDetails(app.layout, app.progress, app.identity, app.settings.disc),
            header("packs", "gone") + "one\n\nthree\n");
}

TEST_F(BuildDetailsTest, NoStageLooksForTheVerifyLog) {
  // No failedStage: the Step line is left out and the log falls back to verify.log; message()
  // renders the text with its argument.
  app.progress.failureText = message(kBuildStoppedUnexpectedly, {literal("1")});
  // Written without a final newline; the details add one after b.
  writeFile(temp / "release/build/logs/verify.log", "a\nb");
  EXPECT_EQ(stepLogPath(app.layout, app.progress),
            testing::nativePath(temp / "release/build/logs/verify.log"));
  EXPECT_EQ(buildDetails(app.layout, app.progress, app.identity, app.settings.disc),
            header("", "The build stopped unexpectedly (exit code 1).") +
                "\n--- verify.log (last lines) ---\na\nb\n");
}

TEST_F(BuildDetailsTest, ALogThatIsNoFileIsLeftOut) {
  app.progress.failedStage = "tools";
  // A folder named tools.log is skipped as a log, and with no failure text and no output only the
  // header remains.
  std::filesystem::create_directories(temp / "release/build/logs/tools.log");
  EXPECT_EQ(buildDetails(app.layout, app.progress, app.identity, app.settings.disc),
            header("tools", ""));
}

}  // namespace
}  // namespace scf
