// A release download that survives real networks: resumed after dropped connections and after
// a restart, started over when the host ignores ranges or the file changed, refused when the
// kept part was damaged, and leaving nothing behind but a part worth resuming.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/http_client.h"
#include "update/partial_download.h"
#include "update/update_install.h"
#include "update/update_install_fixture.h"

namespace scf {
namespace {

// What the host has sent so far and the requests it answered, from its /test/stats.
std::string hostStats(const scf::testing::ReleaseHost& server) {
  return HttpClient::getJson(server.url("/test/stats"), httpUserAgent(), 1 << 20).body;
}

// The bytes the host has sent of the release archive so far.
std::uint64_t archiveBytesSent(const scf::testing::ReleaseHost& server) {
  const std::string stats = hostStats(server);
  const std::string key = "\"" + kAsset + "\": ";
  const std::size_t at = stats.find(key);
  return at == std::string::npos ? 0 : std::stoull(stats.substr(at + key.size()));
}

std::uint64_t archiveSize(const std::string& tag = "signed") {
  return std::filesystem::file_size(utf8Path(kCases + "/" + tag + "/" + kAsset));
}

// The names left in the release's update folder (none when it is gone).
std::set<std::string> updateFolderNames(const std::string& release) {
  std::set<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(utf8Path(release) / "update", error), end;
       !error && it != end; it.increment(error)) {
    names.insert(utf8String(it->path().filename()));
  }
  return names;
}

// The case folders of the signature cases copied into a root of the test's own, so that a test
// can change a file on the host.
void copyCase(const std::string& from, const std::string& root, const std::string& tag) {
  std::filesystem::create_directories(utf8Path(root) / tag);
  for (const std::string suffix : {"", ".sha256", ".minisig"}) {
    std::filesystem::copy_file(utf8Path(kCases + "/" + from + "/" + kAsset + suffix),
                               utf8Path(root) / tag / (kAsset + suffix),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

class DownloadResumeTest : public UpdateInstallTest {};

TEST_F(DownloadResumeTest, DroppedConnectionsAreResumedNotStartedAgain) {
  SKIP_WITHOUT_LINUX_PYTHON("a host of this test's own");
  struct Case {
    const char* what;
    std::vector<std::string> hostOptions;
    double mostBytes;  // sent of the archive, in archive sizes
  };
  const Case cases[] = {
      {"drops at 30, 60 and 90 %", {"--drop-at", "30,60,90"}, 1.15},
      // A host without ranges can only send it whole each time: it still ends installed.
      {"drops on a host that ignores ranges", {"--drop-at", "50", "--no-ranges"}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> options = {"--root", kCases};
    options.insert(options.end(), c.hostOptions.begin(), c.hostOptions.end());
    scf::testing::ReleaseHost server(options);
    installer("print('done 0.9.0')\n");
    app.quitConfirmed = false;
    startFrom(server);
    EXPECT_EQ(pollToEnd(120), TaskState::succeeded) << say(app.updateInstall.installError);
    EXPECT_TRUE(scf::testing::readFile(release / ("update/" + kAsset)) ==
                scf::testing::readFile(kCases + "/signed/" + kAsset))
        << "the installed archive is not the release\'s";
    EXPECT_GE(app.updateInstall.retries.load(), 1);
    EXPECT_LE(static_cast<double>(archiveBytesSent(server)), c.mostBytes * archiveSize());
    std::filesystem::remove_all(utf8Path(release / "update"));
  }
}

TEST_F(DownloadResumeTest, AStoppedDownloadKeepsItsPartAndTheNextAttemptResumesIt) {
  SKIP_WITHOUT_LINUX_PYTHON("a throttled host");
  const std::uint64_t size = archiveSize();
  // About a fifth of the archive a second: stopped once a part has come.
  scf::testing::ReleaseHost server({"--root", kCases, "--throttle", std::to_string(size / 5)});
  installer("print('done 0.9.0')\n");
  startFrom(server);
  while (app.updateInstall.received.load() < size / 3 &&
         !pollTask(app, TaskKind::update, nowSeconds()) && app.updateInstall.running())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  app.updateInstall.stop(nowSeconds());
  EXPECT_EQ(pollToEnd(), TaskState::cancelled);
  // Only the part and what names it stay.
  EXPECT_EQ(updateFolderNames(release.path()),
            (std::set<std::string>{kAsset + ".part", kAsset + ".part.json"}));
  const std::uint64_t kept =
      std::filesystem::file_size(utf8Path(release / ("update/" + kAsset + ".part")));
  EXPECT_GE(kept, size / 3);
  startFrom(server);
  EXPECT_EQ(pollToEnd(60), TaskState::succeeded) << say(app.updateInstall.installError);
  // The host was asked for the rest only, and sent just that.
  const std::string asked = "\"range\": \"bytes=" + std::to_string(kept) +
                            "-\", \"status\": 206, \"sent\": " + std::to_string(size - kept);
  // (The host counts an answer once its handler has ended, which may come a moment later.)
  std::string stats = hostStats(server);
  for (int i = 0; i < 200 && stats.find(asked) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stats = hostStats(server);
  }
  EXPECT_NE(stats.find(asked), std::string::npos) << stats;
  EXPECT_TRUE(scf::testing::readFile(release / ("update/" + kAsset)) ==
              scf::testing::readFile(kCases + "/signed/" + kAsset))
      << "the installed archive is not the release's";
}

TEST_F(DownloadResumeTest, AStopWhileWaitingToTryAgainEndsTheWaitAndKeepsThePart) {
  SKIP_WITHOUT_LINUX_PYTHON("a host of this test's own");
  scf::testing::ReleaseHost server({"--root", kCases, "--drop-at", "50"});
  installer("print('done 0.9.0')\n");
  startFrom(server);
  while (app.updateInstall.retryAt.load() == 0 && app.updateInstall.running() &&
         !pollTask(app, TaskKind::update, nowSeconds()))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GT(app.updateInstall.retryAt.load(), 0) << "the download did not wait to try again";
  app.updateInstall.stop(nowSeconds());
  EXPECT_EQ(pollToEnd(), TaskState::cancelled);
  EXPECT_EQ(say(app.updateInstall.installError), "");
  EXPECT_EQ(updateFolderNames(release.path()),
            (std::set<std::string>{kAsset + ".part", kAsset + ".part.json"}));
}

TEST_F(DownloadResumeTest, AFileThatChangedOnTheHostIsFetchedWholeWithItsNewSignature) {
  SKIP_WITHOUT_LINUX_PYTHON("a host of this test's own");
  TempFolder root;
  copyCase("signed", root.path(), "moving");
  scf::testing::ReleaseHost server({"--root", root.path(), "--drop-at", "50"});
  installer("print('done 0.9.0')\n");
  startFrom(server, "moving");
  // While the download waits to try again, the host gets the release made anew.
  while (app.updateInstall.retryAt.load() == 0 && app.updateInstall.running() &&
         !pollTask(app, TaskKind::update, nowSeconds()))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  copyCase("signed-again", root.path(), "moving");
  EXPECT_EQ(pollToEnd(60), TaskState::succeeded) << say(app.updateInstall.installError);
  EXPECT_TRUE(scf::testing::readFile(release / ("update/" + kAsset)) ==
              scf::testing::readFile(kCases + "/signed-again/" + kAsset))
      << "the installed archive is not the release\'s";
}

TEST_F(DownloadResumeTest, ADamagedPartIsRefusedByTheChecksAndTheNextAttemptInstalls) {
  SKIP_WITHOUT_LINUX_PYTHON("a host of this test's own");
  scf::testing::ReleaseHost server({"--root", kCases});
  installer("print('done 0.9.0')\n");
  // A part kept from an earlier attempt, one of its bytes changed on disk since.
  std::string part = scf::testing::readFile(kCases + "/signed/" + kAsset).substr(0, 300000);
  part[1234] = static_cast<char>(part[1234] ^ 0x20);
  std::filesystem::create_directories(utf8Path(release / "update"));
  writeFile(release / ("update/" + kAsset + ".part"), part);
  const std::string url = server.url("/ZavUdedaved/ZER_Avudud/releases/download/signed/" + kAsset);
  // The validator the host gives this file now, so that the host sends only the rest.
  std::string validator;
  {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> total{0};
    HttpResumable how;
    how.onHead = [&validator](const HttpAnswerHead& head, std::uint64_t, std::string&) {
      validator = head.validator();
      return false;
    };
    TempFolder probe;
    HttpClient::downloadResumable(url, httpUserAgent(), probe / "probe", 1 << 30, stop, received,
                                  total, how);
  }
  ASSERT_FALSE(validator.empty());
  ASSERT_TRUE(writePartialRecord(release / ("update/" + kAsset),
                                 PartialRecord{url, validator, archiveSize()}));
  startFrom(server);
  EXPECT_EQ(pollToEnd(60), TaskState::failed);
  EXPECT_EQ(say(app.updateInstall.installError),
            say(unsignedUpdateMessage(SignatureVerdict::badSignature)));
  EXPECT_EQ(updateFolderNames(release.path()), std::set<std::string>{})
      << "a refused download left files behind";
  startFrom(server);
  EXPECT_EQ(pollToEnd(60), TaskState::succeeded) << say(app.updateInstall.installError);
  EXPECT_TRUE(scf::testing::readFile(release / ("update/" + kAsset)) ==
              scf::testing::readFile(kCases + "/signed/" + kAsset))
      << "the installed archive is not the release\'s";
}

// Every way a download fails before an install leaves the update folder as it was: gone, when
// the attempt made it.
TEST_F(DownloadResumeTest, FailedDownloadsLeaveNothingBehind) {
  SKIP_WITHOUT_LINUX_PYTHON("a host of this test's own");
  installer("print('done 0.9.0')\n");
  TempFolder root;
  struct Case {
    const char* what;
    const char* tag;
    std::string file;  // replaces one of the release's files on the host
    std::string bytes;
  };
  const Case cases[] = {
      {"a checksum far too large", "big-checksum", kAsset + ".sha256", std::string(100000, 'c')},
      {"a signature far too large", "big-signature", kAsset + ".minisig", std::string(100000, 's')},
      {"no archive at all", "no-archive", kAsset, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copyCase("signed", root.path(), c.tag);
    if (c.bytes.empty()) {
      std::filesystem::remove(utf8Path(root / (std::string(c.tag) + "/" + c.file)));
    } else {
      writeFile(root / (std::string(c.tag) + "/" + c.file), c.bytes);
    }
  }
  scf::testing::ReleaseHost server({"--root", root.path()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startFrom(server, c.tag);
    EXPECT_EQ(pollToEnd(60), TaskState::failed);
    EXPECT_FALSE(scf::testing::exists(release / "update"))
        << "left: " << ::testing::PrintToString(updateFolderNames(release.path()));
  }
}

}  // namespace
}  // namespace scf
