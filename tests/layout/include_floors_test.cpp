// Every #include "folder/..." in src/ must name a folder on the including file's floor or one
// below it, as src/floors.txt orders them, and every source of a folder is listed in that
// folder's CMakeLists.txt (the floor libraries are built from those lists, not from a glob).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/utf8_path.h"
#include "support/test_support.h"

namespace scf {
namespace {

// Folder name -> floor number, lowest floor 0.
using Floors = std::map<std::string, int>;

// Lines "name: folder ...", lowest floor first; comments and blank lines are skipped.
Floors readFloors(const std::string& text) {
  Floors floors;
  std::istringstream lines(text);
  std::string line;
  int floor = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream words(line.substr(colon + 1));
    std::string folder;
    bool any = false;
    while (words >> folder) {
      floors[folder] = floor;
      any = true;
    }
    if (any) ++floor;
  }
  return floors;
}

// One line "file -> included header" for each include that runs up a floor, and one line
// "file: folder not on any floor" for a source outside every listed folder.
std::set<std::string> floorBreaches(const std::string& srcRoot, const Floors& floors) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"/]+)/[^"]*")re");
  std::set<std::string> breaches;
  const std::filesystem::path root = utf8Path(srcRoot);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = utf8String(entry.path().extension());
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string file = utf8String(entry.path().lexically_relative(root).generic_string());
    const std::string folder = file.substr(0, file.find('/'));
    const auto own = floors.find(folder);
    if (own == floors.end()) {
      breaches.insert(file + ": folder not on any floor");
      continue;
    }
    std::istringstream lines(testing::readFile(utf8String(entry.path())));
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
      if (!std::regex_search(line, match, kInclude)) continue;
      const auto target = floors.find(match[1].str());
      if (target == floors.end() || target->second <= own->second) continue;
      const std::size_t open = line.find('"');
      breaches.insert(file + " -> " + line.substr(open + 1, line.find('"', open + 1) - open - 1));
    }
  }
  return breaches;
}

// The sources under src/ that their folder's CMakeLists.txt does not name (as a path relative
// to the folder, on a line of its own), each as "folder/file: not listed".
std::set<std::string> unlistedSources(const std::string& srcRoot) {
  std::set<std::string> unlisted;
  const std::filesystem::path root = utf8Path(srcRoot);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = utf8String(entry.path().extension());
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string file = utf8String(entry.path().lexically_relative(root).generic_string());
    const std::size_t slash = file.find('/');
    if (slash == std::string::npos) continue;
    const std::string listPath = srcRoot + "/" + file.substr(0, slash) + "/CMakeLists.txt";
    const std::string list =
        std::filesystem::exists(utf8Path(listPath)) ? testing::readFile(listPath) : "";
    static const std::regex kEnd(R"re([\s)]*$)re");
    std::istringstream lines(list);
    std::string line;
    bool named = false;
    while (!named && std::getline(lines, line)) {
      line = std::regex_replace(line, kEnd, "");
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      std::string word = line.substr(first);
      const std::size_t open = word.rfind(' ');
      if (open != std::string::npos) word = word.substr(open + 1);
      named = word == file.substr(slash + 1);
    }
    if (!named) unlisted.insert(file + ": not listed");
  }
  return unlisted;
}

TEST(IncludeFloors, NoSourceIncludesAHeaderOfAHigherFloor) {
  const std::string source = SCF_SOURCE_DIR;
  const Floors floors = readFloors(testing::readFile(source + "/src/floors.txt"));
  ASSERT_FALSE(floors.empty());
  EXPECT_EQ(floorBreaches(source + "/src", floors), std::set<std::string>{});
}

TEST(IncludeFloors, EverySourceIsListedForItsFloor) {
  EXPECT_EQ(unlistedSources(std::string(SCF_SOURCE_DIR) + "/src"), std::set<std::string>{});
}

TEST(IncludeFloors, AnUpwardIncludeIsFound) {
  testing::TempFolder src;
  testing::writeFile(src / "platform/a.h", "#pragma once\n");
  testing::writeFile(src / "platform/b.cpp", "#include \"platform/a.h\"\n");
  testing::writeFile(src / "ui/c.h", "#pragma once\n#include \"platform/a.h\"\n");
  testing::writeFile(src / "prepare/d.cpp", "#include \"game/e.h\"\n");
  testing::writeFile(src / "game/e.h", "#pragma once\n");
  testing::writeFile(src / "release/f.cpp", "  #  include \"ui/c.h\"  // the look\n");
  testing::writeFile(src / "odd/g.cpp", "\n");
  const Floors floors = readFloors(
      "# lowest first\nplatform: platform\nrelease: release\n\ntasks: prepare game\nui: ui\n");
  EXPECT_EQ(floors.at("ui"), 3);
  EXPECT_EQ(
      floorBreaches(src.path(), floors),
      (std::set<std::string>{"release/f.cpp -> ui/c.h", "odd/g.cpp: folder not on any floor"}));
}

TEST(IncludeFloors, AnUnlistedSourceIsFound) {
  testing::TempFolder src;
  testing::writeFile(src / "platform/CMakeLists.txt",
                     "target_sources(${SCF_FLOOR_TARGET} PRIVATE\n  a.h\n  sub/b.cpp)\n"
                     "if(WIN32)\n  target_sources(x PRIVATE c_win32.cpp)\nendif()\n");
  for (const char* name : {"a.h", "sub/b.cpp", "c_win32.cpp", "a.cpp", "sub/a.h"})
    testing::writeFile(src / (std::string("platform/") + name), "\n");
  testing::writeFile(src / "ui/d.cpp", "\n");
  EXPECT_EQ(unlistedSources(src.path()),
            (std::set<std::string>{"platform/a.cpp: not listed", "platform/sub/a.h: not listed",
                                   "ui/d.cpp: not listed"}));
}

}  // namespace
}  // namespace scf
