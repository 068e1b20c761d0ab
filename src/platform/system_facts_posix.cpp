/*
 * Reports the operating system, the processor and the installed memory on POSIX systems, using
 * uname, sysconf, the standard thread library and two small text files read through fieldOf. Each
 * description joins the parts it finds with ", " and leaves out any part that is unknown.
 */
#include <sys/utsname.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <thread>

#include "platform/file_tail.h"
#include "platform/system_facts.h"

namespace scf {

namespace {

// The value of the first "key<sep>value" line of a small system file (read from its first
// 64 KiB only, like any file that could be replaced by something endless).
std::string fieldOf(const std::string& path, const std::string& key, char separator) {
  std::deque<std::string> lines;
  // A file that cannot be read gives an empty value, the same as a missing key, so callers treat
  // both as unknown.
  if (!fileTail(path, 64 * 1024, 4096, lines)) return {};
  for (const std::string& line : lines) {
    // rfind from position 0 matches only at the start of a line, so the key works as a prefix.
    if (line.rfind(key, 0) != 0) continue;
    // The separator is searched for only after the key: in "model name\t: X", at is the colon, and
    // the tab before it is not checked.
    const auto at = line.find(separator, key.size());
    if (at == std::string::npos) continue;
    std::string value = line.substr(at + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.erase(0, 1);
    // Only one pair of quotes around the whole value is removed, so "\"X 1\"" becomes "X 1".
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

}  // namespace

std::string systemDescription() {
  std::string text;
  utsname names{};
  // If uname fails, text stays empty and the result is the distribution name alone, with no
  // leading ", ".
  if (::uname(&names) == 0) text = std::string(names.sysname) + " " + names.release;
  const std::string distribution = fieldOf("/etc/os-release", "PRETTY_NAME", '=');
  if (!distribution.empty()) text += (text.empty() ? "" : ", ") + distribution;
  return text;
}

std::string processorDescription() {
  std::string name = fieldOf("/proc/cpuinfo", "model name", ':');
  const unsigned count = std::thread::hardware_concurrency();
  // With 8 processors this gives "name, 8 logical", or "8 logical" when there is no name. A count
  // of 0 means unknown, and the name is then left as it is.
  if (count > 0) name += (name.empty() ? "" : ", ") + std::to_string(count) + " logical";
  return name;
}

std::uint64_t memoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // The multiplication is done in 64 bits: 4,194,304 pages of 4096 bytes give 17,179,869,184
  // bytes.
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace scf
