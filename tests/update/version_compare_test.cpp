/*
 * Tests the tag helpers behind the release check. scanTagName takes the tag_name value out of a
 * response body by scanning, not by a JSON parser, and validTag bounds a tag's length and
 * characters. tagIsNewer orders a tag against the running version, and versionOfTag strips one
 * leading v.
 */
#include "update/version_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace scf {
namespace {

// Whitespace, including CR, LF and tab, may stand between the quoted key, the colon and the
// opening quote, and the first match wins. A null value, a missing colon, an unterminated string
// or no match gives an empty string.
TEST(ScanTagName, FindsTheFirstQuotedValueAfterTheKey) {
  struct Case {
    const char* body;
    const char* tag;
  };
  const Case cases[] = {
      {R"({"tag_name" : "v0.9.0"})", "v0.9.0"},
      {"{\"tag_name\":\r\n\t \"0.8.1\", \"tag_name\": \"9.9.9\"}", "0.8.1"},
      {R"({"tag_name": null})", ""},
      {R"({"tag_name": "unterminated)", ""},
      {R"({"tag_name" "v1"})", ""},
      {R"({"name": "tag_name", "x": 1})", ""},  // a value, not the quoted key followed by ":"
      {R"({"tag_name": "a\"b"})", "a\\"},       // no escape sequences
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scanTagName(c.body), c.tag) << c.body;
}

// Tags of 1 to 63 characters are allowed. An empty tag, a slash, a space or a newline is refused.
TEST(ValidTag, AllowsOnlyShortPlainTags) {
  EXPECT_TRUE(validTag("v0.9.0"));
  EXPECT_TRUE(validTag("v0.8.0+build7"));
  EXPECT_TRUE(validTag(std::string(63, 'a')));
  EXPECT_FALSE(validTag(std::string(64, 'a')));
  EXPECT_FALSE(validTag(""));
  EXPECT_FALSE(validTag("v0.9/0"));
  EXPECT_FALSE(validTag("v0.9 0"));
  EXPECT_FALSE(validTag("v0.9.0\n"));
}

// Three numeric parts are compared as integers, so 0.10.0 beats 0.8.0. At equal numbers a release
// beats its rc, rc suffixes compare with each other, and a +build suffix is not newer. A running
// version that does not parse makes a valid tag newer, and a tag without exactly three digit-only
// parts is never newer.
TEST(TagIsNewer, ComparesNumbersThenSuffixes) {
  struct Case {
    const char* tag;
    const char* running;
    bool newer;
  };
  const Case cases[] = {
      {"v0.9.0", "0.8.0", true},
      {"0.8.0", "0.8.0", false},
      {"0.8.0-rc1", "0.8.0", false},
      {"0.8.1", "0.8.0", true},
      {"0.10.0", "0.8.0", true},
      {"v0.8.0+build7", "0.8.0", false},
      {"release-1", "0.8.0", false},
      {"V1.0.0", "0.8.0", true},
      {"0.7.9", "0.8.0", false},
      {"1.0.0", "1.0.0-rc2", true},
      {"1.0.0-rc2", "1.0.0-rc1", true},
      {"1.0.0-rc1", "1.0.0-rc2", false},
      {"0.8.0", "garbage", true},
      {"0.8", "0.8.0", false},
      // Numbers past 32 bits compare as written; past 64 bits the tag is no version at all.
      {"v4294967296.0.0", "0.8.0", true},
      {"0.8.4294967296", "0.8.4294967295", true},
      {"v18446744073709551615.0.0", "4294967296.0.0", true},
      {"v18446744073709551616.0.0", "0.8.0", false},
      {"v99999999999999999999.0.0", "0.8.0", false},
      // Nothing but digits and dots in the numbers.
      {"v-1.0.0", "0.8.0", false},
      {"v+1.0.0", "0.8.0", false},
      {"v 1.0.0", "0.8.0", false},
      {"1.0.0.1", "0.8.0", false},
      {"1.0.0x", "0.8.0", false},
      {"1..0", "0.8.0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tagIsNewer(c.tag, c.running), c.newer) << c.tag << " against " << c.running;
  }
}

// Only one v or V is dropped, so vv1 keeps its second v. A tag without a v is returned unchanged.
TEST(VersionOfTag, DropsOneLeadingV) {
  EXPECT_EQ(versionOfTag("v0.9.0"), "0.9.0");
  EXPECT_EQ(versionOfTag("V0.9.0"), "0.9.0");
  EXPECT_EQ(versionOfTag("vv1"), "v1");
  EXPECT_EQ(versionOfTag("0.9.0"), "0.9.0");
}

}  // namespace
}  // namespace scf
