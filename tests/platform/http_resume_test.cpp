// Resuming a download: the ranged answer judged against what was asked, the request's headers,
// and whole downloads through the client against the local release host's ranged test files
// (on every system: the Windows client too).
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/http_client.h"
#include "support/release_host.h"
#include "support/test_support.h"

namespace scf {
namespace {

TEST(ContentRange, ReadsOnlyWellFormedByteRanges) {
  struct Case {
    const char* header;
    bool ok;
    std::uint64_t first, last, complete;
  };
  const Case cases[] = {
      {"bytes 100-999/1000", true, 100, 999, 1000},
      {"  bytes 0-0/1 ", true, 0, 0, 1},
      {"bytes 5-9/*", true, 5, 9, 0},
      {"bytes 9-5/10", false, 0, 0, 0},
      {"bytes 5-10/10", false, 0, 0, 0},
      {"bytes */1000", false, 0, 0, 0},
      {"items 1-2/3", false, 0, 0, 0},
      {"bytes 1-2/3x", false, 0, 0, 0},
      {"bytes -1-2/3", false, 0, 0, 0},
      {"bytes 1-99999999999999999999/3", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t first = 0, last = 0, complete = 0;
    ASSERT_EQ(parseContentRange(c.header, first, last, complete), c.ok) << c.header;
    if (!c.ok) continue;
    EXPECT_EQ(first, c.first) << c.header;
    EXPECT_EQ(last, c.last) << c.header;
    EXPECT_EQ(complete, c.complete) << c.header;
  }
}

TEST(ResumeAnswer, AppendsOnlyTheRangeAskedFor) {
  struct Case {
    const char* what;
    std::uint32_t status;
    std::uint64_t length;
    const char* range;
    std::uint64_t offset;
    ResumeAnswer answer;
    std::uint64_t whole;
  };
  const Case cases[] = {
      {"a fresh download", 200, 1000, "", 0, ResumeAnswer::restart, 1000},
      {"a fresh download's error page", 404, 9, "", 0, ResumeAnswer::error, 0},
      {"the rest as asked", 206, 600, "bytes 400-999/1000", 400, ResumeAnswer::append, 1000},
      {"the rest of an unknown whole", 206, 600, "bytes 400-999/*", 400, ResumeAnswer::append, 0},
      {"the whole body instead", 200, 1000, "", 400, ResumeAnswer::restart, 1000},
      {"another range", 206, 500, "bytes 500-999/1000", 400, ResumeAnswer::refused, 0},
      {"a length that disagrees", 206, 10, "bytes 400-999/1000", 400, ResumeAnswer::refused, 0},
      {"no range at all", 206, 600, "", 400, ResumeAnswer::refused, 0},
      {"past the end", 416, 0, "bytes */1000", 1000, ResumeAnswer::refused, 0},
      {"a server error", 503, 0, "", 400, ResumeAnswer::error, 0},
  };
  for (const Case& c : cases) {
    HttpAnswerHead head;
    head.status = c.status;
    head.length = c.length;
    head.contentRange = c.range;
    std::uint64_t whole = 7;
    EXPECT_EQ(judgeResumeAnswer(head, HttpResume{c.offset, "\"v\""}, whole), c.answer) << c.what;
    EXPECT_EQ(whole, c.whole) << c.what;
  }
}

TEST(ResumeAnswer, ValidatorsAndHeaders) {
  HttpAnswerHead head;
  head.lastModified = "Sat, 12 Dec 2026 10:00:00 GMT";
  EXPECT_EQ(head.validator(), head.lastModified);
  head.etag = "W/\"weak\"";  // a weak ETag cannot name bytes
  EXPECT_EQ(head.validator(), head.lastModified);
  head.etag = "\"strong\"";
  EXPECT_EQ(head.validator(), "\"strong\"");
  EXPECT_EQ(resumeHeaders(HttpResume{}), "");
  EXPECT_EQ(resumeHeaders(HttpResume{42, "\"v1\""}), "Range: bytes=42-\r\nIf-Range: \"v1\"\r\n");
  EXPECT_EQ(resumeHeaders(HttpResume{42, ""}), "") << "no part is resumed without a validator";
  EXPECT_EQ(resumeHeaders(HttpResume{42, "\"v\"\r\nX-Evil: 1"}), "");
  EXPECT_TRUE(transientStatus(503));
  EXPECT_FALSE(transientStatus(404));
  EXPECT_FALSE(transientStatus(429));
}

// The ranged test file of the release host, as it serves it.
std::string rangedBytes(std::size_t size, int version = 1) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    data[i] = static_cast<char>((i * 7 + version * 13) % 251);
  return data;
}

class ResumableDownload : public ::testing::Test {
 protected:
  HttpDownloadResult fetch(const std::string& path, HttpResume from = {}) {
    HttpResumable how;
    how.from = std::move(from);
    how.onHead = [this](const HttpAnswerHead& head, std::uint64_t whole, std::string&) {
      validator = head.validator();
      wholeSize = whole;
      return true;
    };
    return HttpClient::downloadResumable(host.url(path), httpUserAgent(), file, 1 << 20, stop,
                                         received, total, how);
  }

  scf::testing::ReleaseHost host;
  scf::testing::TempFolder folder;
  std::string file = folder / "part é";
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> total{0};
  std::string validator;
  std::uint64_t wholeSize = 0;
};

TEST_F(ResumableDownload, ACutAnswerKeepsItsPartAndTheRestIsAppended) {
  ASSERT_FALSE(host.base().empty());
  HttpDownloadResult got = fetch("/test/ranged/100000?cut=30000");
  EXPECT_FALSE(got.ok);
  EXPECT_TRUE(got.transient) << got.error;
  EXPECT_EQ(scf::testing::readFile(file), rangedBytes(100000).substr(0, 30000));
  EXPECT_EQ(validator, "\"ranged-100000-1\"");
  EXPECT_EQ(wholeSize, 100000u);

  got = fetch("/test/ranged/100000", HttpResume{30000, validator});
  EXPECT_TRUE(got.ok) << got.error;
  EXPECT_FALSE(got.restarted);
  EXPECT_EQ(received.load(), 100000u);
  EXPECT_EQ(total.load(), 100000u);
  EXPECT_EQ(scf::testing::readFile(file), rangedBytes(100000));
}

TEST_F(ResumableDownload, AChangedFileOrAHostWithoutRangesStartsOver) {
  ASSERT_FALSE(host.base().empty());
  struct Case {
    const char* path;
    int version;
  };
  for (const Case& c : {Case{"/test/ranged/50000?v=2", 2}, Case{"/test/unranged/50000", 1}}) {
    scf::testing::writeFile(file, rangedBytes(50000).substr(0, 20000));
    const HttpDownloadResult got = fetch(c.path, HttpResume{20000, "\"ranged-50000-1\""});
    EXPECT_TRUE(got.ok) << c.path << ": " << got.error;
    EXPECT_TRUE(got.restarted) << c.path;
    EXPECT_EQ(scf::testing::readFile(file), rangedBytes(50000, c.version)) << c.path;
  }
}

TEST_F(ResumableDownload, AResumeTheHostRefusesOrAPartThatIsNotThePartStartsOver) {
  ASSERT_FALSE(host.base().empty());
  // Past the end: refused, the part is of no use.
  scf::testing::writeFile(file, rangedBytes(1000));
  HttpDownloadResult got = fetch("/test/ranged/1000", HttpResume{1000, "\"ranged-1000-1\""});
  EXPECT_FALSE(got.ok);
  EXPECT_TRUE(got.resumeRefused);
  // A part shorter than its record says: fetched whole, never appended at the wrong place.
  scf::testing::writeFile(file, rangedBytes(1000).substr(0, 100));
  got = fetch("/test/ranged/1000", HttpResume{400, "\"ranged-1000-1\""});
  EXPECT_TRUE(got.ok) << got.error;
  EXPECT_EQ(scf::testing::readFile(file), rangedBytes(1000));
}

}  // namespace
}  // namespace scf
