// The bounds of a release download: its announced size, a minimum rate, and free space; and the
// asset size read from a release answer.
#include "update/download_limits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "release/tr.h"
#include "support/release_host.h"
#include "support/test_support.h"
#include "update/release_assets.h"
#include "update/update_check.h"

namespace scf {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Sets the interface language for one test and puts it back.
class InterfaceLanguage {
 public:
  // Records only whether French was current, so any other language is restored as English.
  explicit InterfaceLanguage(bool french) : before_((language() == "fr")) {
    setLanguage(french ? "fr" : "en");
  }
  ~InterfaceLanguage() { setLanguage(before_ ? "fr" : "en"); }

 private:
  bool before_;
};

TEST(DownloadLimitsTest, ByteCountsReadAsTheUserReadsThem) {
  struct Case {
    std::uint64_t bytes;
    const char* english;
    const char* french;
  };
  for (const Case& c :
       {Case{0, "0 bytes", "0 octets"}, Case{999, "999 bytes", "999 octets"},
        Case{1000, "1 KB", "1 Ko"}, Case{250000, "250 KB", "250 Ko"},
        Case{12500000, "12.5 MB", "12,5 Mo"}, Case{2147483648ULL, "2.15 GB", "2,15 Go"}}) {
    {
      // The inner scope ends the English guard before the French one starts, so each guard
      // restores what it found.
      InterfaceLanguage english(false);
      EXPECT_EQ(byteCountText(c.bytes), c.english);
    }
    InterfaceLanguage french(true);
    EXPECT_EQ(byteCountText(c.bytes), c.french);
  }
}

TEST(DownloadLimitsTest, WatchStopsAtTheAnnouncedSizeAndBelowTheMinimumRate) {
  InterfaceLanguage english(false);
  struct Step {
    int atMs;
    std::uint64_t received;
    std::uint64_t total;
    bool goOn;
  };
  struct Case {
    const char* what;
    std::uint64_t announced;
    std::vector<Step> steps;
    // Only the last step's error is checked, since error is cleared before every step.
    const char* error;  // of the last step
  };
  const char* tooMuch = "the server sent more than the 1 KB it announced";
  const char* tooSlow = "the server sent less than 1 KB a second for 2 seconds";
  // The limits allow 1000 bytes a second over a 2000 ms window, i.e. at least 2000 bytes each
  // window. At 2000 ms, 1999 bytes is one short, so the download stops. A first window of 900000
  // bytes does not cover a second window that brings only 1000. A nonzero announced size is used
  // in place of the server's total (1000 rather than 5000). The server's total is used only when
  // nothing was announced, and with neither known there is no size bound.
  const std::vector<Case> cases = {
      {"exactly the announced size", 1000, {{10, 1000, 0, true}}, ""},
      {"one byte past the announced size",
       1000,
       {{10, 1000, 0, true}, {20, 1001, 0, false}},
       tooMuch},
      {"the answer's size before the server's", 1000, {{10, 1001, 5000, false}}, tooMuch},
      {"the server's length when the answer gave none", 0, {{10, 1001, 1000, false}}, tooMuch},
      {"no size known at all", 0, {{10, 1000000000, 0, true}}, ""},
      {"slow but the window is not over", 0, {{1999, 10, 0, true}}, ""},
      {"a whole window under the rate",
       0,
       {{1000, 1000, 0, true}, {2000, 1999, 0, false}},
       tooSlow},
      {"each window at the rate",
       0,
       {{2000, 2000, 0, true}, {4000, 4000, 0, true}, {6100, 6100, 0, true}},
       ""},
      {"a fast window does not excuse a slow one",
       0,
       {{2000, 900000, 0, true}, {4000, 901000, 0, false}},
       tooSlow},
  };
  for (const Case& c : cases) {
    DownloadLimits limits;
    limits.announcedSize = c.announced;
    limits.minBytesPerSecond = 1000;
    limits.window = milliseconds(2000);
    // A default time point serves as the start, so each step's time is its offset in milliseconds.
    const Clock::time_point start{};
    DownloadWatch watch(limits, start);
    Message error;
    for (const Step& step : c.steps) {
      // Cleared before each check so a step that passes is seen with an empty message.
      error = {};
      EXPECT_EQ(watch.check(step.received, step.total, start + milliseconds(step.atMs), error),
                step.goOn)
          << c.what << " at " << step.atMs;
    }
    EXPECT_EQ(say(error), c.error) << c.what;
  }
}

TEST(DownloadLimitsTest, FreeSpaceIsCheckedWhenBothNumbersAreKnown) {
  InterfaceLanguage english(false);
  // A zero for either number means it is unknown, so no problem is reported; equal numbers are
  // enough.
  EXPECT_EQ(say(freeSpaceProblem(0, 10)), "");
  EXPECT_EQ(say(freeSpaceProblem(10, 0)), "");
  EXPECT_EQ(say(freeSpaceProblem(10, 10)), "");
  // 250000000 bytes needed against 12500000 free gives a message. Here the sizes read "250.0 MB"
  // with one decimal, unlike byteCountText's "250 KB".
  EXPECT_EQ(say(freeSpaceProblem(250000000, 12500000)),
            "the release folder has 12.5 MB free and the download needs 250.0 MB");
  // Built while English is current, then said again once French is set.
  const Message kept = freeSpaceProblem(250000000, 12500000);
  InterfaceLanguage french(true);
  EXPECT_EQ(say(freeSpaceProblem(250000000, 12500000)),
            "le dossier de la version a 12,5 Mo de libre et le téléchargement demande 250,0 Mo");
  // Made in English, said in French: the numbers take the language's separator and units too.
  EXPECT_EQ(say(kept),
            "le dossier de la version a 12,5 Mo de libre et le téléchargement demande 250,0 Mo");
}

// Only a "size" inside the asset object whose "name" matches exactly is taken, in either key
// order. The ".sha256" asset and sizes elsewhere are ignored. Negative, fractional, too large, cut
// short, too deeply nested or non-JSON input gives 0.
TEST(DownloadLimitsTest, AssetSizeComesFromTheMatchingAssetOfTheAnswer) {
  const std::string name = "ZER_Avudud-0.9.0-ravelin.zip";
  const std::string github = R"({
  "tag_name": "v0.9.0", "name": "v0.9.0", "draft": false, "id": 1.5e3,
  "author": {"login": "someone", "size": 7},
  "assets": [
    {"name": "ZER_Avudud-0.9.0-ravelin.zip.sha256", "size": 97},
    {
      "url": "https://api.example/assets/1", "id": 1, "label": null,
      "uploader": {"login": "someone", "site_admin": false, "size": 5, "list": [1, [2, {}]]},
      "name": "ZER_Avudud-0.9.0-ravelin.zip",
      "content_type": "application/zip", "state": "uploaded",
      "size": 123456789, "download_count": 0
    }
  ],
  "body": "notes with \"quotes\" and \\ and \u00e9"
})";
  struct Case {
    const char* what;
    std::string body;
    std::uint64_t size;
  };
  for (const Case& c : {
           Case{"a release answer like GitHub's", github, 123456789},
           Case{"size before name", R"({"assets":[{"size":42,"name":")" + name + R"("}]})", 42},
           Case{"no such asset", R"({"assets":[{"name":"other.zip","size":42}]})", 0},
           Case{"no assets", R"({"tag_name":"v0.9.0"})", 0},
           Case{"assets not an array", R"({"assets":{"name":")" + name + R"(","size":4}})", 0},
           Case{"a size in the wrong place", R"({"size":9,"assets":[{"name":")" + name + R"("}]})",
                0},
           Case{"negative size", R"({"assets":[{"name":")" + name + R"(","size":-4}]})", 0},
           Case{"fractional size", R"({"assets":[{"name":")" + name + R"(","size":4.5}]})", 0},
           Case{"size too large",
                R"({"assets":[{"name":")" + name + R"(","size":99999999999999999999}]})", 0},
           Case{"cut short", github.substr(0, github.size() / 2), 0},
           Case{"nested too deep", std::string(5000, '[') + std::string(5000, ']'), 0},
           Case{"deep inside an asset",
                R"({"assets":[{"name":")" + name + R"(","x":)" + std::string(100, '[') +
                    std::string(100, ']') + R"(,"size":3}]})",
                0},
           Case{"not JSON", "tag_name v0.9.0", 0},
           Case{"empty", "", 0},
       }) {
    // 0 stands for "no size known" in every failing case.
    EXPECT_EQ(releaseAssetSize(c.body, name), c.size) << c.what;
  }
}

TEST(DownloadLimitsTest, UpdateCheckKeepsTheArchiveSizeTheAnswerGives) {
#ifdef _WIN32
  // Skipped on Windows, where the release host cannot be started.
  GTEST_SKIP() << "a host serving this test's release files needs Linux Python started by this "
                  "program, which wine cannot do";
#endif
  scf::testing::TempFolder root;
  scf::testing::writeFile(root / "v0.9.0/ZER_Avudud-0.9.0-ravelin.zip", std::string(1234, 'z'));
  scf::testing::writeFile(root / "v0.9.0/ZER_Avudud-0.9.0-ravelin.zip.sha256", "sum");
  scf::testing::ReleaseHost server({"--root", root.path(), "--tag", "v0.9.0"});
  ASSERT_FALSE(server.base().empty()) << "the release host did not start";
  UpdateCheck check;
  check.start(server.url("/repos/ZavUdedaved/ZER_Avudud/releases/latest"), true);
  // The check runs in the background; it is polled every 10 ms for up to 20 seconds.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (check.view().state == kUpdateChecking && Clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(10));
  const UpdateCheckView view = check.view();
  EXPECT_EQ(view.state, kUpdateAvailable) << say(view.errorText);
  // The size comes from the host's answer for the 1234 byte archive written above.
  EXPECT_EQ(view.assetSize, 1234u);
}

scf::testing::ReleaseHost& sharedHost() {
  // A function-local static, so the host starts on first use and is shared by every test of the
  // fixture below.
  static scf::testing::ReleaseHost host;
  return host;
}

class DownloadWithinLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(sharedHost().base().empty()) << "the release host did not start";
  }

  // Clears refused before each download so that a reason left from an earlier call cannot pass a
  // check.
  HttpDownloadResult download(const std::string& path, const DownloadLimits& limits) {
    refused = {};
    return downloadWithinLimits(sharedHost().url(path), target, 2147483648ULL, limits, stop,
                                received, total, &refused);
  }

  scf::testing::TempFolder folder;
  // Built from folder, which must stay declared above target so that it is constructed first.
  const std::string target = folder / "ZER_Avudud-0.9.0-ravelin.zip";
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> total{0};
  Message refused;  // the limit's reason, as the launcher keeps it
  // Keeps English for every test of the fixture and restores the previous language afterwards.
  InterfaceLanguage english{false};
};

TEST_F(DownloadWithinLimitsTest, HostSendingMoreThanAnnouncedIsStoppedAtTheSize) {
  struct Case {
    const char* path;
    std::uint64_t announced;
  };
  // Endless without a length, and a length the release answer did not announce.
  for (const Case& c : {Case{"/test/endless", 100000}, Case{"/test/bytes/5000", 1000}}) {
    DownloadLimits limits;
    limits.announcedSize = c.announced;
    const HttpDownloadResult result = download(c.path, limits);
    EXPECT_FALSE(result.ok) << c.path;
    EXPECT_EQ(result.error,
              "the server sent more than the " + byteCountText(c.announced) + " it announced")
        << c.path;
    EXPECT_EQ(say(refused), result.error) << c.path;
    // The download stops before counting more than the announced size.
    EXPECT_LE(received.load(), c.announced) << c.path;
    // A refused download leaves no target file.
    EXPECT_FALSE(scf::testing::exists(target)) << c.path;
  }
  DownloadLimits exact;
  exact.announcedSize = 5000;
  // A reply of exactly the announced size passes, and refused stays empty.
  const HttpDownloadResult result = download("/test/bytes/5000", exact);
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(scf::testing::readFile(target), std::string(5000, 'x'));
}

TEST_F(DownloadWithinLimitsTest, TrickleIsStoppedAfterAWindowUnderTheMinimumRate) {
  // 100 bytes a second for 20 s; the window is shortened so that the test takes seconds.
  DownloadLimits limits;
  limits.minBytesPerSecond = 1000;
  limits.window = milliseconds(1500);
  const auto start = Clock::now();
  const HttpDownloadResult result = download("/test/slow/2000", limits);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "the server sent less than 1 KB a second for 2 seconds");
  // A trickle must be stopped by the rate check well before its 20 seconds run out.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(15));
  EXPECT_FALSE(scf::testing::exists(target));
}

TEST_F(DownloadWithinLimitsTest, TooLittleFreeSpaceIsRefusedBeforeAnyRequest) {
  DownloadLimits limits;
  limits.announcedSize = 1ULL << 62;  // more than any test machine's disk
  const HttpDownloadResult result = download("/test/bytes/10", limits);
  EXPECT_FALSE(result.ok);
  // rfind with position 0 returns 0 only when the error begins with this text.
  EXPECT_EQ(result.error.rfind("the release folder has ", 0), 0u) << result.error;
  EXPECT_NE(result.error.find(" free and the download needs " + byteCountText(1ULL << 62)),
            std::string::npos)
      << result.error;
  // Nothing was received, so the space check ran before any request was made.
  EXPECT_EQ(received.load(), 0u);
  EXPECT_FALSE(scf::testing::exists(target));
  // The reason is kept as a message: said again in the language current when it is shown.
  InterfaceLanguage french(true);
  EXPECT_EQ(say(refused).rfind("le dossier de la version a ", 0), 0u) << say(refused);
}

}  // namespace
}  // namespace scf
