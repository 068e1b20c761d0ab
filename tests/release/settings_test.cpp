/*
 * Tests the load and save rules of LauncherSettings and VideoSettings through files in a temporary
 * folder. The load tests are tables: each case pairs file text with the fields expected after
 * loading, starting from values away from the defaults so that a reset shows. The save tests
 * compare the exact bytes written, including the fixed comment header, and load them back to check
 * round trips and clamping. They also check which keys survive: launcher saves drop unknown keys
 * and comments, while video saves keep unknown keys in key order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "release/launcher_settings.h"
#include "release/video_settings.h"
#include "support/test_support.h"

namespace scf {
namespace {

struct LauncherCase {
  const char* name;
  std::string text;
  LauncherSettings expected;
};

// The arguments follow the order that expectSame compares, so each table row reads as disc,
// language, motion, buildPending, built, the two durations and updateCheck.
LauncherSettings launcher(std::string disc, std::string language, bool motion, bool buildPending,
                          bool built, double last, double pending, bool updateCheck) {
  LauncherSettings s;
  s.disc = std::move(disc);
  s.language = std::move(language);
  s.motion = motion;
  s.buildPending = buildPending;
  s.built = built;
  s.lastBuildSeconds = last;
  s.pendingBuildSeconds = pending;
  s.updateCheck = updateCheck;
  return s;
}

// Covers only these eight fields; the kept-state fields have their own test below. Durations use
// EXPECT_DOUBLE_EQ, which allows a few units in the last place.
void expectSame(const LauncherSettings& actual, const LauncherSettings& expected) {
  EXPECT_EQ(actual.disc, expected.disc);
  EXPECT_EQ(actual.language, expected.language);
  EXPECT_EQ(actual.motion, expected.motion);
  EXPECT_EQ(actual.buildPending, expected.buildPending);
  EXPECT_EQ(actual.built, expected.built);
  EXPECT_DOUBLE_EQ(actual.lastBuildSeconds, expected.lastBuildSeconds);
  EXPECT_DOUBLE_EQ(actual.pendingBuildSeconds, expected.pendingBuildSeconds);
  EXPECT_EQ(actual.updateCheck, expected.updateCheck);
}

class LauncherLoadTest : public ::testing::TestWithParam<LauncherCase> {};

TEST_P(LauncherLoadTest, ReadsEachKeyByItsRule) {
  testing::TempFolder folder;
  const std::string path = folder / "launcher.ini";
  testing::writeFile(path, GetParam().text);
  // Fields start away from their defaults so a missing key visibly resets them.
  LauncherSettings settings = launcher("old", "xx", false, true, true, 5, 6, false);
  // Load returns true whenever the file exists, even when it is empty or every key is ignored.
  EXPECT_TRUE(settings.load(path));
  expectSame(settings, GetParam().expected);
}

// The rows show the rules. Only an exact "0" turns motion and update_check off, so "00", "off" and
// an empty value leave them on. Only "1" sets build_pending or built, so "yes" does not. Durations
// take a leading number ("754.5s" gives 754.5), and text or a non-finite value gives 0. A '#'
// inside the disc value is kept as part of the path.
INSTANTIATE_TEST_SUITE_P(
    Rules, LauncherLoadTest,
    ::testing::Values(LauncherCase{"EmptyFileGivesDefaults", "",
                                   launcher("", "", true, false, false, 0, 0, true)},
                      LauncherCase{
                          "HashStaysInDiscPath", "disc = D:\\games\\x#1.iso\nlanguage = fr\n",
                          launcher("D:\\games\\x#1.iso", "fr", true, false, false, 0, 0, true)},
                      LauncherCase{"OnlyZeroTurnsMotionOff", "motion = 0\nupdate_check = 0\n",
                                   launcher("", "", false, false, false, 0, 0, false)},
                      LauncherCase{"DoubleZeroIsOn", "motion = 00\nupdate_check = off\n",
                                   launcher("", "", true, false, false, 0, 0, true)},
                      LauncherCase{"EmptyValueIsOn", "motion =\nupdate_check =\n",
                                   launcher("", "", true, false, false, 0, 0, true)},
                      LauncherCase{"OnlyOneIsTrue", "build_pending = 1\nbuilt = yes\n",
                                   launcher("", "", true, true, false, 0, 0, true)},
                      LauncherCase{"LeadingNumberOfSeconds",
                                   "last_build_seconds = 754.5s\npending_build_seconds = abc\n",
                                   launcher("", "", true, false, false, 754.5, 0, true)},
                      LauncherCase{"NonFiniteSecondsAreZero",
                                   "last_build_seconds = inf\npending_build_seconds = nan\n",
                                   launcher("", "", true, false, false, 0, 0, true)},
                      LauncherCase{"HeaderAndUnknownKeysIgnored",
                                   "# comment\n[launcher]\nbuilt = 1\nsomething = else\n",
                                   launcher("", "", true, false, true, 0, 0, true)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LauncherSettingsLoad, MissingFileChangesNothing) {
  testing::TempFolder folder;
  LauncherSettings settings = launcher("keep", "fr", false, true, true, 1, 2, false);
  // A missing file returns false and leaves every field as it was.
  EXPECT_FALSE(settings.load(folder / "launcher.ini"));
  expectSame(settings, launcher("keep", "fr", false, true, true, 1, 2, false));
}

TEST(LauncherSettingsSave, WritesTheExactText) {
  testing::TempFolder folder;
  const std::string path = folder / "launcher.ini";
  ASSERT_TRUE(LauncherSettings().save(path));
  EXPECT_EQ(testing::readFile(path),
            "# SCF Launcher's settings (the launcher writes this file).\n[launcher]\n"
            "disc = \nlanguage = \nmotion = 1\nbuild_pending = 0\nbuilt = 0\n"
            "last_build_seconds = 0\npending_build_seconds = 0\nupdate_check = 1\n");

  // Durations are written as whole seconds: 12.6 becomes 13 and 12.4 becomes 12. The disc path,
  // including " #2", is written unquoted.
  ASSERT_TRUE(launcher("/media/disc #2/scrapfury.iso", "fr", false, true, true, 12.6, 12.4, false)
                  .save(path));
  EXPECT_EQ(testing::readFile(path),
            "# SCF Launcher's settings (the launcher writes this file).\n[launcher]\n"
            "disc = /media/disc #2/scrapfury.iso\nlanguage = fr\nmotion = 0\nbuild_pending = 1\n"
            "built = 1\nlast_build_seconds = 13\npending_build_seconds = 12\nupdate_check = 0\n");
}

// What a launcher started again must still say (how far a stopped build got, a stopped texture
// run, the last game's crash) is written only while there is something to say, so the files of
// a launcher that never had it keep their bytes; each reads back as written, and a hand-edited
// value out of range is brought within it.
TEST(LauncherSettingsSave, KeptStateIsWrittenOnlyWhileSetAndReadsBack) {
  testing::TempFolder folder;
  const std::string path = folder / "launcher.ini";
  LauncherSettings settings;
  settings.pendingBuildPercent = 39;
  settings.enhancePending = true;
  settings.gameFailed = true;
  settings.gameExitCode = -1073741819;
  settings.gameCrashReport = "/home/é/crashes/crash 1.txt";
  ASSERT_TRUE(settings.save(path));
  // The kept-state keys follow update_check in this order, and the crash report path is written
  // with its accent and space.
  EXPECT_NE(testing::readFile(path).find("update_check = 1\npending_build_percent = 39\n"
                                         "enhance_pending = 1\ngame_failed_code = -1073741819\n"
                                         "game_crash_report = /home/é/crashes/crash 1.txt\n"),
            std::string::npos)
      << testing::readFile(path);
  LauncherSettings again;
  ASSERT_TRUE(again.load(path));
  EXPECT_EQ(again.pendingBuildPercent, 39);
  EXPECT_TRUE(again.enhancePending);
  EXPECT_TRUE(again.gameFailed);
  EXPECT_EQ(again.gameExitCode, -1073741819);
  EXPECT_EQ(again.gameCrashReport, settings.gameCrashReport);

  // The key enhance_pending is absent, so enhancePending is read as false. 400 is clamped to 100,
  // and 99999999999 to the int maximum, 2147483647.
  testing::writeFile(path,
                     "pending_build_percent = 400\ngame_failed_code = 99999999999\n"
                     "game_crash_report = /r.txt\n");
  ASSERT_TRUE(again.load(path));
  EXPECT_EQ(again.pendingBuildPercent, 100);
  EXPECT_EQ(again.gameExitCode, 2147483647);
  EXPECT_FALSE(again.enhancePending);
  // A crash report without game_failed_code is dropped, which clears gameFailed and the report; -3
  // is clamped up to 0.
  testing::writeFile(path, "game_crash_report = /r.txt\npending_build_percent = -3\n");
  ASSERT_TRUE(again.load(path));
  EXPECT_FALSE(again.gameFailed) << "a report without a failed game is not one";
  EXPECT_EQ(again.gameCrashReport, "");
  EXPECT_EQ(again.pendingBuildPercent, 0);
}

TEST(LauncherSettingsSave, OldCommentsAndUnknownKeysAreNotCarriedOver) {
  testing::TempFolder folder;
  const std::string path = folder / "launcher.ini";
  testing::writeFile(path, "# mine\nextra = 1\ndisc = /d.iso\nlast_build_seconds = 3599.7\n");
  LauncherSettings settings;
  ASSERT_TRUE(settings.load(path));
  // Saving after loading writes only the known keys. The 3599.7 seconds becomes 3600 on save and
  // reads back as exactly 3600.
  ASSERT_TRUE(settings.save(path));
  const std::string text = testing::readFile(path);
  EXPECT_EQ(text.find("extra"), std::string::npos);
  EXPECT_EQ(text.find("# mine"), std::string::npos);
  EXPECT_NE(text.find("disc = /d.iso\n"), std::string::npos);
  EXPECT_NE(text.find("last_build_seconds = 3600\n"), std::string::npos);
  LauncherSettings again;
  ASSERT_TRUE(again.load(path));
  expectSame(again, launcher("/d.iso", "", true, false, false, 3600, 0, true));
}

TEST(LauncherSettingsSave, LongDurationsKeepEveryDigit) {
  testing::TempFolder folder;
  const std::string path = folder / "launcher.ini";
  LauncherSettings settings;
  settings.lastBuildSeconds = 1e100;
  settings.pendingBuildSeconds = -1e80;
  // The durations are written as every decimal digit of the stored double, with no exponent, so
  // loading them gives back the very same values.
  ASSERT_TRUE(settings.save(path));
  const std::string text = testing::readFile(path);
  EXPECT_NE(text.find("\nlast_build_seconds = 1000000000000000015902891109759918046836080856394528"
                      "1389781327557747838772170381060813469985856815104\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\npending_build_seconds = -1000000000000000000266098647083672765374024011"
                      "81200809098131977453489758916313088\n"),
            std::string::npos)
      << text;
  LauncherSettings again;
  ASSERT_TRUE(again.load(path));
  EXPECT_EQ(again.lastBuildSeconds, 1e100);
  EXPECT_EQ(again.pendingBuildSeconds, -1e80);
}

struct VideoCase {
  const char* name;
  std::string text;
  int width;
  int height;
  std::string mode;
  std::string renderScale;
  int gsScale;
  std::map<std::string, std::string> extras;
};

class VideoLoadTest : public ::testing::TestWithParam<VideoCase> {};

// Starts from 1024x768 and a stale extra. A rejected size keeps those values, while the stale
// extra is gone after every load. The other fields start at their defaults: windowed, render scale
// "1" and GS scale 1.
TEST_P(VideoLoadTest, ReadsEachKeyByItsRule) {
  testing::TempFolder folder;
  const std::string path = folder / "video.ini";
  testing::writeFile(path, GetParam().text);
  VideoSettings video;
  video.width = 1024;
  video.height = 768;
  video.extras["stale"] = "x";
  EXPECT_TRUE(video.load(path));
  EXPECT_TRUE(video.loaded);
  EXPECT_EQ(video.width, GetParam().width);
  EXPECT_EQ(video.height, GetParam().height);
  EXPECT_EQ(video.mode, GetParam().mode);
  EXPECT_EQ(video.renderScale, GetParam().renderScale);
  EXPECT_EQ(video.gsScale, GetParam().gsScale);
  EXPECT_EQ(video.extras, GetParam().extras);
}

// The rows show the rules. The size must be at least 160x120, with no spaces around the x; text
// after the height is allowed, and a number that does not fit is rejected. The mode must match a
// lowercase value exactly, and a later line wins. render_scale is kept as text, except when empty.
// gs_scale is clamped to 1..4, including on overflow, and non-digits leave it at 1. Lines starting
// with '#' or ';' are skipped. Extras drop empty values but keep an empty key.
INSTANTIATE_TEST_SUITE_P(
    Rules, VideoLoadTest,
    ::testing::Values(
        VideoCase{"SizeTaken", "size = 1280x720\n", 1280, 720, "windowed", "1", 1, {}},
        VideoCase{"SmallestSizeTaken", "size = 160x120\n", 160, 120, "windowed", "1", 1, {}},
        VideoCase{"NarrowSizeIgnored", "size = 159x600\n", 1024, 768, "windowed", "1", 1, {}},
        VideoCase{"LowSizeIgnored", "size = 800x119\n", 1024, 768, "windowed", "1", 1, {}},
        VideoCase{"SpacedSizeIgnored", "size = 1280 x 720\n", 1024, 768, "windowed", "1", 1, {}},
        VideoCase{"TrailingCharactersAfterSize",
                  "size = 1280x720px\n",
                  1280,
                  720,
                  "windowed",
                  "1",
                  1,
                  {}},
        VideoCase{"HugeSizeIgnored", "size = 99999999999x720\n", 1024, 768, "windowed", "1", 1, {}},
        VideoCase{"CommentAfterMode",
                  "mode = borderless # the monitor's size\n",
                  1024,
                  768,
                  "borderless",
                  "1",
                  1,
                  {}},
        VideoCase{"CapitalModeIgnored", "mode = Fullscreen\n", 1024, 768, "windowed", "1", 1, {}},
        VideoCase{"LaterModeWins",
                  "mode = fullscreen\nmode = borderless\n",
                  1024,
                  768,
                  "borderless",
                  "1",
                  1,
                  {}},
        VideoCase{"RenderScaleKeptAsText",
                  "render_scale = sharp\n",
                  1024,
                  768,
                  "windowed",
                  "sharp",
                  1,
                  {}},
        VideoCase{"EmptyRenderScaleIgnored", "render_scale =\n", 1024, 768, "windowed", "1", 1, {}},
        VideoCase{"GsScaleClampedHigh", "gs_scale = 9\n", 1024, 768, "windowed", "1", 4, {}},
        VideoCase{"GsScaleClampedLow", "gs_scale = 0\n", 1024, 768, "windowed", "1", 1, {}},
        VideoCase{"GsScaleNonDigits", "gs_scale = two\n", 1024, 768, "windowed", "1", 1, {}},
        VideoCase{"GsScaleInRange", "gs_scale = 3\n", 1024, 768, "windowed", "1", 3, {}},
        VideoCase{"GsScaleOverflowClamped",
                  "gs_scale = 99999999999999999999\n",
                  1024,
                  768,
                  "windowed",
                  "1",
                  4,
                  {}},
        VideoCase{"ExtrasKeptWithoutEmptyValues",
                  "[video]\nvsync = 1\naudio =\nfps = 60\n = lonely\n",
                  1024,
                  768,
                  "windowed",
                  "1",
                  1,
                  {{"", "lonely"}, {"fps", "60"}, {"vsync", "1"}}},
        VideoCase{"CommentLinesSkipped",
                  "# size = 640x480\n; mode = borderless\n",
                  1024,
                  768,
                  "windowed",
                  "1",
                  1,
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoSettingsLoad, MissingFileLeavesValuesAndIsNotLoaded) {
  testing::TempFolder folder;
  VideoSettings video;
  video.loaded = true;
  video.extras["texture_pack"] = "off";
  // A missing file returns false and clears loaded, but leaves the other values, extras included.
  EXPECT_FALSE(video.load(folder / "video.ini"));
  EXPECT_FALSE(video.loaded);
  EXPECT_EQ(video.extras.at("texture_pack"), "off");
}

TEST(VideoSettingsSave, HeaderIsExactly460Bytes) {
  EXPECT_EQ(std::strlen(kVideoIniHeader), 460u);
}

TEST(VideoSettingsSave, HeaderIsTheSharedCommentBlock) {
  testing::TempFolder folder;
  const std::string path = folder / "video.ini";
  ASSERT_TRUE(VideoSettings().save(path));
  const std::string expected =
      "# The window (the Video tab of the settings window, F2, writes this file; ZA2D_WINDOW_SIZE, "
      "ZA2D_WINDOW_MODE,\n# ZA2D_RENDER_SCALE and ZA2D_GS_SCALE override it). size: the "
      "window's, or the full-screen video mode's.\n# mode: windowed, fullscreen (exclusive) or "
      "borderless (the monitor's size). render_scale: the 3D drawn at\n# that many times the "
      "window's size each way (0.25 to 4). gs_scale: the GS renderer's internal scale (1 to "
      "4,\n# read at launch).\n\n[video]\n"
      "size = 0x0\nmode = windowed\nrender_scale = 1\ngs_scale = 1\n";
  EXPECT_EQ(testing::readFile(path), expected);
  // The 57 bytes are the four key lines: 11 for the size, 16 for the mode, 17 for render_scale and
  // 13 for gs_scale.
  EXPECT_EQ(expected.size(), 460u + 57u);
}

TEST(VideoSettingsSave, WritesTheExactText) {
  testing::TempFolder folder;
  const std::string path = folder / "video.ini";
  const std::string header = kVideoIniHeader;
  ASSERT_TRUE(VideoSettings().save(path));
  EXPECT_EQ(testing::readFile(path),
            header + "size = 0x0\nmode = windowed\nrender_scale = 1\ngs_scale = 1\n");

  VideoSettings video;
  video.width = -5;
  video.height = 448;
  video.mode = "borderless";
  video.renderScale = "1.5";
  video.gsScale = 2;
  video.extras = {{"texture_pack", "off"}, {"", "lonely"}};
  ASSERT_TRUE(video.save(path));
  // Values are written without checks (width -5). Extras follow the four known keys in map order,
  // so the empty key comes before texture_pack. The last check is that no file named path + ".tmp"
  // remains.
  EXPECT_EQ(testing::readFile(path), header +
                                         "size = -5x448\nmode = borderless\nrender_scale = 1.5\n"
                                         "gs_scale = 2\n = lonely\ntexture_pack = off\n");
  EXPECT_FALSE(testing::exists(path + ".tmp"));
}

TEST(VideoSettingsSave, UnknownKeysComeBackInKeyOrderWithoutEmptyOnes) {
  testing::TempFolder folder;
  const std::string path = folder / "video.ini";
  // After a load and save, the empty "audio" extra is gone, fps comes before vsync, and the
  // textual render_scale survives unchanged.
  testing::writeFile(path, "size = 1280x720\nvsync = 1\naudio =\nfps = 60\nrender_scale = wide\n");
  VideoSettings video;
  ASSERT_TRUE(video.load(path));
  ASSERT_TRUE(video.save(path));
  EXPECT_EQ(testing::readFile(path),
            std::string(kVideoIniHeader) +
                "size = 1280x720\nmode = windowed\nrender_scale = wide\ngs_scale = 1\n"
                "fps = 60\nvsync = 1\n");
}

}  // namespace
}  // namespace scf
