// The record of a partial download: written and read back exactly, anything else refused, and
// a part resumed only when it is a plain file its record names.
#include "update/partial_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/utf8_path.h"
#include "support/test_support.h"

namespace scf {
namespace {

using scf::testing::TempFolder;
using scf::testing::writeFile;

TEST(PartialRecord, ReadsBackWhatItWrites) {
  // The address has a space, the validator holds quotes and a backslash, and the size needs more
  // than 32 bits, so escaping and 64-bit sizes are both checked.
  const PartialRecord record{"http://127.0.0.1:8/a b.zip", "\"e\\\"t\\\\ag\"", 123456789012ULL};
  const std::optional<PartialRecord> back = parsePartialRecord(partialRecordText(record));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->url, record.url);
  EXPECT_EQ(back->validator, record.validator);
  EXPECT_EQ(back->size, record.size);
}

TEST(PartialRecord, RefusesAnythingElse) {
  const char* texts[] = {
      "",
      "{}",
      "{\"url\":\"u\",\"validator\":\"v\",\"size\":1",             // cut short
      "{\"url\":\"u\",\"validator\":\"v\",\"size\":1}x",           // more after it
      "{\"url\":\"u\",\"validator\":\"\",\"size\":1}",             // no validator
      "{\"url\":\"\",\"validator\":\"v\",\"size\":1}",             // no address
      "{\"url\":\"u\",\"validator\":\"v\\r\\nX: y\",\"size\":1}",  // an escape it never writes
      "{\"url\":\"u\",\"validator\":\"v\r\nX: y\",\"size\":1}",    // a header smuggled in
      "{\"url\":\"u\",\"validator\":\"v\",\"size\":-1}",
      "{\"url\":\"u\",\"validator\":\"v\",\"size\":99999999999999999999}",
      "{\"validator\":\"v\",\"url\":\"u\",\"size\":1}",
  };
  // The last text has the right fields in another order and is still refused, so the reader
  // accepts url, validator and size only in that order.
  for (const char* text : texts)
    EXPECT_FALSE(parsePartialRecord(text).has_value()) << text;
  EXPECT_FALSE(
      parsePartialRecord(std::string("{\"url\":\"u\0\",\"validator\":\"v\",\"size\":1}", 38))
          .has_value());
}

class ResumePointTest : public ::testing::Test {
 protected:
  // Every test here works on the one archive name in the temporary folder; its part and record
  // files are derived from it.
  std::string archive() const { return folder / "ZER_Avudud-0.9.0-ravelin.zip"; }
  void keep(const std::string& bytes, const PartialRecord& record) {
    writeFile(partialFile(archive()), bytes);
    ASSERT_TRUE(writePartialRecord(archive(), record));
  }
  bool nothingKept() const {
    return !scf::testing::exists(partialFile(archive())) &&
           !scf::testing::exists(partialRecordFile(archive()));
  }
  TempFolder folder;
  const std::string url = "http://host/a.zip";
};

TEST_F(ResumePointTest, ResumesAPartItsRecordNames) {
  // Five bytes kept of a 10-byte whole: the resume starts at offset 5 with the validator the
  // record saved, and is not complete.
  keep("12345", {url, "\"v\"", 10});
  const ResumePoint point = resumePoint(archive(), url);
  EXPECT_EQ(point.from.offset, 5u);
  EXPECT_EQ(point.from.validator, "\"v\"");
  EXPECT_FALSE(point.complete());
  keep("1234567890", {url, "\"v\"", 10});
  // Once the part reaches the size the record gives, the point reports the download complete.
  EXPECT_TRUE(resumePoint(archive(), url).complete());
}

TEST_F(ResumePointTest, AnythingElseIsRemovedAndStartsFromTheBeginning) {
  struct Case {
    const char* what;
    void (*make)(const std::string& part);
    std::string recordUrl;
    std::uint64_t size;
  };
  // Each case makes something at the part's path, then a record with the given address and size; a
  // part longer than its size (5 against 4) is refused too.
  const Case cases[] = {
      {"another address", [](const std::string& part) { writeFile(part, "12"); }, "http://other/",
       10},
      {"longer than the whole", [](const std::string& part) { writeFile(part, "12345"); }, url, 4},
      {"empty", [](const std::string& part) { writeFile(part, ""); }, url, 10},
      {"a folder", [](const std::string& part) { std::filesystem::create_directory(part); }, url,
       10},
      {"a FIFO",
       [](const std::string& part) {
#ifndef _WIN32
         ::mkfifo(part.c_str(), 0600);
#endif
       },
       url, 10},
      {"a link to /dev/zero",
       [](const std::string& part) { std::filesystem::create_symlink("/dev/zero", part); }, url,
       10},
      {"no part at all", [](const std::string&) {}, url, 10},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    // On Windows no FIFO is made and the link to /dev/zero is not tried, so these two cases are
    // skipped there.
    if (std::string(c.what) == "a FIFO" || std::string(c.what) == "a link to /dev/zero") continue;
#endif
    c.make(partialFile(archive()));
    ASSERT_TRUE(writePartialRecord(archive(), {c.recordUrl, "\"v\"", c.size})) << c.what;
    // Every refused case resumes from 0, and its record is removed so it cannot be read again.
    EXPECT_EQ(resumePoint(archive(), url).from.offset, 0u) << c.what;
    EXPECT_FALSE(scf::testing::exists(partialRecordFile(archive()))) << c.what;
    std::error_code ignored;
    // remove_all with an error code clears a file, a folder or nothing at all without throwing, so
    // each case starts with no part.
    std::filesystem::remove_all(utf8Path(partialFile(archive())), ignored);
  }
  // A part without a record, or with a damaged one.
  writeFile(partialFile(archive()), "12345");
  // A part without a record, or with a record cut short, is removed along with the record, not
  // resumed.
  EXPECT_EQ(resumePoint(archive(), url).from.offset, 0u);
  EXPECT_TRUE(nothingKept());
  writeFile(partialFile(archive()), "12345");
  writeFile(partialRecordFile(archive()), "{\"url\":");
  EXPECT_EQ(resumePoint(archive(), url).from.offset, 0u);
  EXPECT_TRUE(nothingKept());
}

}  // namespace
}  // namespace scf
