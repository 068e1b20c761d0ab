// The last lines of a log, read from its end only, and nothing from what is no plain file.
#include "platform/file_tail.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <deque>
#include <string>

#include "support/test_support.h"

namespace scf {
namespace {

std::string joined(const std::deque<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "|";
  return text;
}

TEST(FileTail, TheLastWholeLinesOfTheLastBytes) {
  testing::TempFolder dir;
  struct Case {
    const char* name;
    std::string text;
    std::uintmax_t maxBytes;
    std::size_t maxLines;
    const char* tail;
  };
  const Case cases[] = {
      {"short", "a\nb\nc\n", 100, 10, "a|b|c|"},
      {"no last line feed", "a\nb", 100, 10, "a|b|"},
      {"fewer lines", "a\nb\nc\nd\n", 100, 2, "c|d|"},
      // The window starts inside "bbbb": that cut line is left out.
      {"cut line", "aaaa\nbbbb\ncc\n", 6, 10, "cc|"},
      {"empty", "", 100, 10, ""},
      {"NUL bytes", std::string("a\0b\nc\n", 6), 100, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string(c.name) + ".log");
    testing::writeFile(path, c.text);
    std::deque<std::string> tail;
    ASSERT_TRUE(fileTail(path, c.maxBytes, c.maxLines, tail));
    if (std::string(c.name) == "NUL bytes") {
      ASSERT_EQ(tail.size(), 2u);
      EXPECT_EQ(tail[0], std::string("a\0b", 3));
      continue;
    }
    EXPECT_EQ(joined(tail), c.tail);
  }
}

TEST(FileTail, NothingIsReadFromWhatIsNoPlainFile) {
  testing::TempFolder dir;
  std::deque<std::string> tail;
  EXPECT_FALSE(fileTail(dir / "missing.log", 100, 10, tail));
  EXPECT_FALSE(fileTail(dir.path(), 100, 10, tail)) << "a folder";
#ifndef _WIN32
  const std::string fifo = dir / "fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(fileTail(fifo, 100, 10, tail)) << "a FIFO would hold the window";
  EXPECT_FALSE(fileTail("/dev/zero", 100, 10, tail)) << "a device";
#endif
  EXPECT_TRUE(tail.empty());
}

}  // namespace
}  // namespace scf
