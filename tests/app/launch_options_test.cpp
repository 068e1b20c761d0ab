/*
 * Table-driven tests of launch option parsing: each case pairs an argument list with a check, the
 * one test parses it, requires launchArgs to equal the input, then runs the check. The cases cover
 * the defaults, value options, numbers, repeats, unknown words, flags and which options switch
 * textMode on.
 */
#include "app/launch_options.h"

#include <gtest/gtest.h>

namespace scf {
namespace {

// The name becomes the test name's suffix; check is a captureless lambda turned into a plain
// function pointer.
struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  void (*check)(const LaunchOptions&);
};

const OptionsCase kCases[] = {
    {"NoArguments",
     {},
     [](const LaunchOptions& o) {
       EXPECT_TRUE(o.releaseFolder.empty());
       EXPECT_TRUE(o.selftestDisc.empty());
       EXPECT_DOUBLE_EQ(o.playSeconds, 40.0);
       EXPECT_DOUBLE_EQ(o.crashSeconds, 0.0);
       // A scale of 0 is the automatic scale that planWindow chooses for any value of 0 or less.
       EXPECT_FLOAT_EQ(o.uiScale, 0.0f);
       EXPECT_FALSE(o.textMode());
     }},
    {"ValueOptionSwallowsNextOption",
     {"--selftest", "--shots", "out"},
     [](const LaunchOptions& o) {
       // A value option takes the next argument whatever it is, so --shots becomes the disc and
       // out is left as a stray word.
       EXPECT_EQ(o.selftestDisc, "--shots");
       EXPECT_TRUE(o.shotsFolder.empty());
     }},
    {"ValueOptionLastIsEmpty",
     {"--cancel", "--release"},
     [](const LaunchOptions& o) {
       EXPECT_TRUE(o.cancel);
       EXPECT_TRUE(o.releaseFolder.empty());
     }},
    {"NumberOptionLastReadsZero",
     {"--play-seconds"},
     [](const LaunchOptions& o) { EXPECT_DOUBLE_EQ(o.playSeconds, 0.0); }},
    {"ScaleThatIsNoNumberIsAutomatic",
     {"--ui-scale", "abc"},
     [](const LaunchOptions& o) { EXPECT_FLOAT_EQ(o.uiScale, 0.0f); }},
    {"NumbersReadLikeAtof",
     {"--ui-scale", "1.5x", "--crash-seconds", " 2.25e1s", "--play-seconds", "-3"},
     [](const LaunchOptions& o) {
       // Each number is read from its leading part: 1.5x gives 1.5, the leading space is skipped
       // and 2.25e1s gives 22.5, and -3 stays negative.
       EXPECT_FLOAT_EQ(o.uiScale, 1.5f);
       EXPECT_DOUBLE_EQ(o.crashSeconds, 22.5);
       EXPECT_DOUBLE_EQ(o.playSeconds, -3.0);
     }},
    {"RepeatedOptionOverwrites",
     {"--release", "a", "--release", "b", "--ui-scale", "2", "--ui-scale", "3"},
     [](const LaunchOptions& o) {
       EXPECT_EQ(o.releaseFolder, "b");
       EXPECT_FLOAT_EQ(o.uiScale, 3.0f);
     }},
    {"UnknownArgumentsDoNotShiftPairs",
     {"stray", "--release", "rel", "-x", "--RELEASE", "--shots", "shots", "--unknown", "--wrong",
      "w.iso"},
     [](const LaunchOptions& o) {
       // Unknown words and options in another case are skipped one at a time, so each known option
       // after them still pairs with its own value; --unknown does not take --wrong.
       EXPECT_EQ(o.releaseFolder, "rel");
       EXPECT_EQ(o.shotsFolder, "shots");
       EXPECT_EQ(o.wrongDisc, "w.iso");
     }},
    {"AllFlags",
     {"--error-demo", "--cancel", "--screens", "--enhance", "--update-now", "--version",
      "--gamepad", "--keyboard"},
     [](const LaunchOptions& o) {
       EXPECT_TRUE(o.errorDemo && o.cancel && o.screens && o.enhance && o.updateNow && o.version);
       EXPECT_TRUE(o.gamepad && o.keyboard);
       EXPECT_TRUE(o.textMode());
     }},
    {"DrivenSelftestFlagsAreOffByDefault",
     {"--selftest", "d.iso"},
     [](const LaunchOptions& o) { EXPECT_FALSE(o.gamepad || o.keyboard); }},
    {"AllStrings",
     {"--update-url", "http://u", "--download-prefix", "http://d/", "--self-check", "f.txt",
      "--report", "r.txt"},
     [](const LaunchOptions& o) {
       EXPECT_EQ(o.updateUrl, "http://u");
       EXPECT_EQ(o.downloadPrefix, "http://d/");
       EXPECT_EQ(o.selfCheckFile, "f.txt");
       EXPECT_EQ(o.reportFile, "r.txt");
       EXPECT_TRUE(o.textMode());
     }},
    {"ReportAloneKeepsGuiMode",
     {"--report", "r.txt"},
     [](const LaunchOptions& o) { EXPECT_FALSE(o.textMode()); }},
    {"SupportPackageWithItsFile",
     {"--support-package", "my package.zip", "--release", "rel"},
     [](const LaunchOptions& o) {
       EXPECT_TRUE(o.supportPackage && o.textMode());
       EXPECT_EQ(o.supportPackageFile, "my package.zip");
       EXPECT_EQ(o.releaseFolder, "rel");
     }},
    {"SupportPackageWithoutAFileLeavesTheNextOptionAlone",
     {"--support-package", "--release", "rel"},
     [](const LaunchOptions& o) {
       // Unlike the value options, --support-package takes the next argument only when it is not
       // an option.
       EXPECT_TRUE(o.supportPackage && o.textMode());
       EXPECT_EQ(o.supportPackageFile, "");
       EXPECT_EQ(o.releaseFolder, "rel");
     }},
    {"SupportPackageLast",
     {"--support-package"},
     [](const LaunchOptions& o) { EXPECT_TRUE(o.supportPackage && o.supportPackageFile.empty()); }},
    {"EmptySelfCheckKeepsGuiMode",
     {"--self-check", ""},
     [](const LaunchOptions& o) { EXPECT_FALSE(o.textMode()); }},
};

// gtest uses this to print a failing parameter by its name instead of its raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) {
  *os << c.name;
}

class LaunchOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(LaunchOptionsTest, Parses) {
  const OptionsCase& c = GetParam();
  const LaunchOptions options = parseLaunchOptions(c.args);
  EXPECT_EQ(options.launchArgs, c.args) << "the argument list is kept unchanged";
  c.check(options);
}

// The names must be unique and use only letters, digits and underscores, as gtest requires for
// parameter names.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchOptionsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OptionsCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace scf
