/*
 * Reads release tags and decides whether one is newer than the running version. scanTagName pulls
 * the first "tag_name" string out of a response body by plain text search, validTag limits a tag
 * to 1 to 63 characters from a small set, and tagIsNewer parses both sides into three numbers and
 * an optional suffix and compares them in that order.
 */
#include "update/version_compare.h"

#include <charconv>
#include <cstdint>

namespace scf {
namespace {

// parsed is false unless the core was exactly three numbers; tagIsNewer reads the other fields
// only of a parsed version.
struct Version {
  bool parsed = false;
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string suffix;
};

// One number of a version: digits only, and no larger than 64 bits hold (a longer one is no
// version at all rather than a wrapped one). Advances text past it.
bool takeNumber(std::string_view& text, std::uint64_t& number) {
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [stopped, error] = std::from_chars(text.data(), end, number);
  // from_chars reports out of range for a number past 64 bits, which fails the whole version.
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(stopped - text.data()));
  return true;
}

// The dot between two numbers; advances text past it.
bool takeDot(std::string_view& text) {
  if (text.empty() || text.front() != '.') return false;
  text.remove_prefix(1);
  return true;
}

// "major.minor.patch", each a plain decimal number, and nothing else.
bool parseCore(std::string_view core, Version& version) {
  return takeNumber(core, version.major) && takeDot(core) && takeNumber(core, version.minor) &&
         takeDot(core) && takeNumber(core, version.patch) && core.empty();
}

Version parseVersion(std::string_view text) {
  Version version;
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  text = text.substr(0, text.find('+'));  // build metadata does not count
  std::string core(text);
  // Example: "v1.2.3-rc1+b7" loses the v and "+b7", then splits at the first dash into core
  // "1.2.3" and suffix "rc1"; any later dashes stay in the suffix.
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    version.suffix = std::string(text.substr(dash + 1));
    core = std::string(text.substr(0, dash));
  }
  version.parsed = parseCore(core, version);
  return version;
}

}  // namespace

std::string scanTagName(std::string_view body) {
  constexpr std::string_view key = "\"tag_name\"";
  std::size_t at = body.find(key);
  if (at == std::string_view::npos) return {};
  at = body.find(':', at + key.size());
  if (at == std::string_view::npos) return {};
  ++at;
  while (at < body.size() &&
         (body[at] == ' ' || body[at] == '\t' || body[at] == '\r' || body[at] == '\n')) {
    ++at;
  }
  // Only a string value counts; a number or null after the colon gives an empty tag. The value
  // runs to the next quote, escapes untouched.
  if (at >= body.size() || body[at] != '"') return {};
  const std::size_t end = body.find('"', at + 1);
  if (end == std::string_view::npos) return {};
  return std::string(body.substr(at + 1, end - at - 1));
}

bool validTag(std::string_view tag) {
  constexpr std::string_view allowed =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-+";
  if (tag.empty() || tag.size() > 63) return false;
  return tag.find_first_not_of(allowed) == std::string_view::npos;
}

bool tagIsNewer(std::string_view tag, std::string_view running) {
  const Version candidate = parseVersion(tag);
  const Version current = parseVersion(running);
  // A tag that does not parse is never newer; a running version that does not parse is older than
  // any tag that does.
  if (!candidate.parsed) return false;
  if (!current.parsed) return true;
  if (candidate.major != current.major) return candidate.major > current.major;
  if (candidate.minor != current.minor) return candidate.minor > current.minor;
  if (candidate.patch != current.patch) return candidate.patch > current.patch;
  // At equal numbers a release without suffix is newer: "1.2.3" beats "1.2.3-rc1". Two suffixes
  // compare as plain strings.
  if (candidate.suffix.empty() != current.suffix.empty()) return candidate.suffix.empty();
  return candidate.suffix > current.suffix;
}

std::string versionOfTag(std::string_view tag) {
  if (!tag.empty() && (tag.front() == 'v' || tag.front() == 'V')) tag.remove_prefix(1);
  return std::string(tag);
}

}  // namespace scf
