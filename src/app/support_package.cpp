/*
 * Gathers the files and facts of a support package and writes them as a zip. supportMembers builds
 * a list of wanted files: launcher logs, failure record, settings, release ini, and the newest
 * crash reports and stage logs. It reads each one with readMember under a per-member cap and a
 * shrinking total room, takes the home folder and user name out of names and text, and keeps a
 * list of what was left out. system.txt is made last from that list and put first.
 * supportPackagePath picks a folder and a free name, and makeSupportPackage hands both to
 * writeZip, all on a worker that checks stop between files.
 */
#include "app/support_package.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <system_error>
#include <thread>

#include "app/app.h"
#include "platform/build_info.h"
#include "platform/file_list.h"
#include "platform/file_status.h"
#include "platform/file_tail.h"
#include "platform/free_space.h"
#include "platform/local_time.h"
#include "platform/process.h"
#include "platform/system_facts.h"
#include "platform/user_identity.h"
#include "platform/utf8_path.h"
#include "prepare/failure_record.h"
#include "release/launcher_log.h"
#include "release/private_text.h"
#include "release/tr.h"
#include "window/window.h"

namespace scf {

namespace {

// system.txt's own room, kept out of the other members' share of the package.
constexpr std::uint64_t kSystemTextBytes = 64 * 1024;
// How long the kit's Python has to say its version.
constexpr auto kPythonWait = std::chrono::seconds(5);

// A file read for the package, or why it is left out.
struct MemberText {
  // ok is true only when text holds the file's kept part; otherwise skipped holds one of
  // readMember's fixed phrases and text stays empty.
  bool ok = false;
  std::string text;
  std::string skipped;  // why it was left out
};

// Only the path's last component, in UTF-8, which becomes the member's name under its package
// folder.
std::string fileName(const std::string& path) {
  return utf8String(utf8Path(path).filename());
}

// The file's text, its end kept when it is longer than cap. Only a plain file is opened, so a
// FIFO or a device never holds the read.
MemberText readMember(const std::string& path, std::uint64_t cap) {
  MemberText member;
  if (isDirectory(path)) {
    member.skipped = "a folder";
    return member;
  }
  if (!pathExists(path)) {
    member.skipped = "missing";
    return member;
  }
  // The checks run folder, then missing, then not plain, so a missing path reports exactly
  // "missing", the phrase supportMembers compares against to stay quiet about optional files.
  if (!isRegularFile(path)) {
    member.skipped = "not a plain file (a FIFO, a device or a socket)";
    return member;
  }
  std::error_code error;
  // A size that cannot be read ends in "unreadable" below rather than being taken as zero.
  const std::uintmax_t size = std::filesystem::file_size(utf8Path(path), error);
  // A longer file keeps its end, after a line that says so, all within the cap.
  const std::string cut = "[the first part of this file is left out: it holds more than the cap]\n";
  const bool longer = !error && size > cap;
  // window leaves room for the notice so that notice and kept end together stay within cap. A file
  // at or under cap, or one whose size failed, uses the whole cap. cap never falls below the
  // notice's length, because supportMembers reads only while at least 1024 bytes of room remain.
  const std::uint64_t window = longer ? cap - cut.size() : cap;
  std::deque<std::string> lines;
  if (error || !fileTail(path, window, static_cast<std::size_t>(window), lines)) {
    member.skipped = "unreadable";
    return member;
  }
  std::string text = longer ? cut : std::string();
  for (const std::string& line : lines) {
    // A NUL byte in any line drops the whole file as binary, even after earlier lines were
    // gathered.
    if (line.find('\0') != std::string::npos) {
      member.skipped = "binary";
      return member;
    }
    text += line;
    // A newline is put back after every line taken, so the text ends with one.
    text += '\n';
  }
  member.ok = true;
  member.text = std::move(text);
  return member;
}

// The newest files of a folder with that suffix, newest first, at most count.
std::vector<std::string> newestFiles(const std::string& folder, const char* suffix, int count) {
  std::vector<FileEntry> entries = listFiles(folder, suffix);
  // Newest write time first; files with equal times keep the order listFiles gave, because the
  // sort is stable.
  std::stable_sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
    return a.writeTime > b.writeTime;
  });
  std::vector<std::string> paths;
  for (const FileEntry& entry : entries) {
    // A count of zero or less gives an empty list.
    if (static_cast<int>(paths.size()) >= count) break;
    paths.push_back(entry.path);
  }
  return paths;
}

// The change log's heading of the release's version ("## [0.8.0] - 2026-12-10"), or its first
// version heading when none names it; empty without a change log.
std::string changelogVersionLine(const ReleaseLayout& layout, const std::string& version) {
  // The release folder's change log is tried before the source folder's; the first one that can be
  // read and has any "## " heading decides the answer.
  for (const std::string& path :
       {layout.releaseDir + "/CHANGELOG.md", layout.sourceDir + "/CHANGELOG.md"}) {
    std::deque<std::string> lines;
    if (!fileTail(path, 256 * 1024, 100000, lines)) continue;
    std::string first;
    for (std::string& line : lines) {
      // Windows line ends leave a '\r' that would otherwise end up in the returned heading.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // rfind at position 0 is a starts-with test for the "## " heading marker.
      if (line.rfind("## ", 0) != 0) continue;
      // This is a plain substring test. With version "0.8", a heading "## [0.8.1]" that comes
      // first is returned.
      if (!version.empty() && line.find(version) != std::string::npos) return line;
      if (first.empty()) first = line;
    }
    if (!first.empty()) return first;
  }
  return {};
}

// What the kit's Python says of its version, waiting a bounded time.
std::string pythonVersion(const std::string& python) {
  // Each failure returns a readable phrase instead of a version, so system.txt always has a value
  // on this line.
  if (python.empty()) return "none found";
  if (!isRegularFile(python)) return "missing";
  ChildProcess child;
  std::string error;
  if (!child.start(python, {"--version"}, "", true, error)) return "could not start: " + error;
  const auto deadline = std::chrono::steady_clock::now() + kPythonWait;
  // Checks every 20 ms until kPythonWait has passed; an interpreter still running then is killed
  // and reported as silent.
  while (child.running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (child.running()) {
    child.kill();
    return "no answer within 5 s";
  }
  // The process has ended, but its last output may still be on its way to the reader, so this
  // waits a bounded time before the lines are taken.
  child.waitReader(1000);
  // The first non-empty output line is the answer, for example "Python 3.12.1".
  for (const std::string& line : child.takeLines()) {
    if (!line.empty()) return line;
  }
  return "no answer (exit code " + std::to_string(child.exitCode()) + ")";
}

std::string gibibytes(std::uint64_t bytes) {
  char text[48];
  // 1u << 30 is the number of bytes in a GiB; 17179869184 bytes prints as "16.0 GiB".
  std::snprintf(text, sizeof(text), "%.1f GiB", static_cast<double>(bytes) / (1u << 30));
  return text;
}

// Writes one "name: value" line per fact, then the left-out list. It also starts the kit's Python,
// so it can take up to kPythonWait.
std::string systemText(const SupportInputs& inputs, const std::vector<std::string>& leftOut) {
  const SupportInputs& in = inputs;
  const LocalTime now = localTimeAt(wallSecondsNow());
  char made[48];
  std::snprintf(made, sizeof(made), "%04d-%02d-%02d %02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute);
  std::string text;
  text += std::string("SCF Launcher ") + kLauncherVersion + " (commit " + kSourceCommit + ")\n";
  text += std::string("made: ") + made + "\n";
  text += "system: " + systemDescription() + "\n";
  text += "processor: " + processorDescription() + "\n";
  text += "memory: " + gibibytes(memoryBytes()) + "\n";
  // Only inputs built by supportInputs set haveGraphics; default inputs take the "not known" line.
  if (in.haveGraphics) {
    text += "video driver: " + in.graphics.videoDriver + "\n";
    text += "OpenGL vendor: " + in.graphics.glVendor + "\n";
    text += "OpenGL renderer: " + in.graphics.glRenderer + "\n";
    text += "OpenGL version: " + in.graphics.glVersion + "\n";
    for (const std::string& display : in.graphics.displays)
      text += "display: " + display + "\n";
    if (!in.graphics.windowDisplay.empty())
      text += "window on display: " + in.graphics.windowDisplay + "\n";
    char scale[32];
    std::snprintf(scale, sizeof(scale), "%.2f", static_cast<double>(in.uiScale));
    text += std::string("UI scale: ") + scale + "\n";
  } else {
    text += "graphics: not known (made without the window)\n";
  }
  text += "language: " + in.language + "\n";
  text += "release folder: " + in.layout.releaseDir + "\n";
  text += "free space on the release's drive: " + gibibytes(volumeFreeBytes(in.layout.releaseDir)) +
          "\n";
  text += "release version: " + in.identity.releaseVersion + ", commit " +
          in.identity.releaseCommit + "; game built from: " + in.identity.builtFromCommit + "\n";
  text += "python: " + in.layout.pythonExe + "\n";
  text += "python version: " + pythonVersion(in.layout.pythonExe) + "\n";
  text += "user folder: " + in.layout.userDir + "\n";
  text += "disc image: " + in.disc + "\n";
  text += "\nfiles left out:\n";
  // "none" is written so an empty list reads as nothing left out, rather than as a cut-off file.
  if (leftOut.empty()) text += "  none\n";
  for (const std::string& line : leftOut)
    text += "  " + line + "\n";
  return text;
}

}  // namespace

// Everything is read on the calling thread, so the worker needs nothing from App or the window.
SupportInputs supportInputs(const App& app, const GraphicsFacts& graphics) {
  SupportInputs inputs;
  inputs.layout = app.layout;
  inputs.identity = app.identity;
  inputs.disc = app.settings.disc;
  inputs.home = userHomeFolder();
  inputs.userName = userLoginName();
  inputs.graphics = graphics;
  inputs.haveGraphics = true;
  // uiScale and language() come from outside App, unlike the fields above.
  inputs.uiScale = uiScale;
  inputs.language = std::string(language());
  inputs.folderHints = userFolderHints();
  return inputs;
}

// The name has minute precision, so two saves in the same minute share it; supportPackagePath then
// adds -2, -3 and so on.
std::string supportPackageName(std::int64_t wallSeconds) {
  const LocalTime at = localTimeAt(wallSeconds);
  char name[64];
  std::snprintf(name, sizeof(name), "scf-support-%04d-%02d-%02d-%02d%02d.zip", at.year, at.month,
                at.day, at.hour, at.minute);
  return name;
}

std::vector<ZipMember> supportMembers(const SupportInputs& inputs, const std::atomic<bool>* stop) {
  const ReleaseLayout& layout = inputs.layout;
  struct Wanted {
    std::string name;  // inside the package
    std::string path;
    bool optional;  // a missing file is not worth a line
  };
  std::vector<Wanted> wanted;
  // Index 0 is the current log and is reported when missing; older rotated logs are optional.
  for (int older = 0; older < kLogFilesKept; ++older) {
    const std::string path = launcherLogPath(layout.userLogsDir, older);
    wanted.push_back({"launcher/" + fileName(path), path, older > 0});
  }
  wanted.push_back(
      {"build/" + fileName(failureRecordPath(layout)), failureRecordPath(layout), true});
  // launcher.ini and release.ini are required: their absence shows in system.txt.
  wanted.push_back({"settings/launcher.ini", layout.launcherIni, false});
  wanted.push_back({"settings/video.ini", layout.videoIni, true});
  wanted.push_back({"release/release.ini", layout.releaseIni, false});
  // Crash reports and stage logs come from a listing of existing files, so they are marked
  // required; one only goes missing if it is removed between listing and reading.
  for (const std::string& path : newestFiles(layout.crashesDir, ".txt", kSupportCrashReports))
    wanted.push_back({"crashes/" + fileName(path), path, false});
  for (const std::string& path : newestFiles(layout.buildLogsDir, ".log", kSupportStageLogs))
    wanted.push_back({"build-logs/" + fileName(path), path, false});

  std::vector<ZipMember> members;
  std::vector<std::string> leftOut;
  // Room starts at the total minus system.txt's share: 20971520 − 65536 = 20905984 bytes.
  std::uint64_t room = kSupportTotalBytes - kSystemTextBytes;
  const auto scrub = [&](const std::string& text) {
    return withoutUser(text, inputs.home, inputs.userName);
  };
  const std::string versionLine = changelogVersionLine(layout, inputs.identity.displayVersion);
  // The change log line goes in even when empty, as a lone "\n", and its size comes out of the
  // room first.
  members.push_back({"release/changelog-version.txt", scrub(versionLine) + "\n"});
  room -= members.back().bytes.size();
  for (const Wanted& file : wanted) {
    // stop is checked between files only, so a file already being read is finished first.
    if (stop && stop->load()) {
      leftOut.push_back("the rest: the package was stopped");
      break;
    }
    // Below 1024 bytes of room, every remaining file is named as full rather than read, so the
    // list still accounts for each one.
    if (room < 1024) {
      leftOut.push_back(file.path + ": the package is full");
      continue;
    }
    // The cap is the smaller of the per-member limit and what room is left. With 500000 bytes of
    // room, a 3 MiB log keeps its last 500000 bytes.
    MemberText read = readMember(file.path, std::min(kSupportMemberBytes, room));
    if (!read.ok) {
      // Only a missing optional file is passed over silently; any other reason, or any required
      // file, gets a line.
      if (!(file.optional && read.skipped == "missing"))
        leftOut.push_back(file.path + ": " + read.skipped);
      continue;
    }
    ZipMember member{scrub(file.name), scrub(read.text)};
    // Taking the name out can make the text longer; the caps still hold.
    const std::uint64_t cap = std::min(kSupportMemberBytes, room);
    // Erasing from the front keeps the end, the same part readMember keeps. The notice line at the
    // top may be cut along with it.
    if (member.bytes.size() > cap) member.bytes.erase(0, member.bytes.size() - cap);
    // bytes never exceeds cap, and cap never exceeds room, so room cannot wrap below zero.
    room -= member.bytes.size();
    members.push_back(std::move(member));
  }
  // The left-out lines hold full paths, so system.txt is scrubbed like every member.
  std::string system = scrub(systemText(inputs, leftOut));
  // Unlike the members, system.txt keeps its start when it is too long.
  if (system.size() > kSystemTextBytes) system.resize(kSystemTextBytes);
  // It is made only after every file was tried, so its list is final, and it is then put at the
  // front.
  members.insert(members.begin(), ZipMember{"system.txt", std::move(system)});
  return members;
}

std::string supportPackagePath(const SupportInputs& inputs, const std::string& file) {
  // A given file is used as it is, with no check of its folder or name.
  if (!file.empty()) return file;
  std::string folder = inputs.layout.userDir;
  for (const std::string& candidate : sendFolders(inputs.folderHints)) {
    if (isDirectory(candidate)) {
      folder = candidate;
      break;
    }
  }
  const std::string name = supportPackageName(wallSecondsNow());
  // The stem drops the 4 characters of ".zip".
  const std::string stem = name.substr(0, name.size() - 4);
  std::string path = utf8String(utf8Path(folder) / utf8Path(name));
  // If "...-1432.zip" is taken, "...-1432-2.zip" is tried next, and so on. Once -99 is reached,
  // the loop ends and returns that name whether it exists or not.
  for (int n = 2; pathExists(path) && n < 100; ++n)
    path = utf8String(utf8Path(folder) / utf8Path(stem + "-" + std::to_string(n) + ".zip"));
  return path;
}

std::string makeSupportPackage(const SupportInputs& inputs, const std::string& file, Message& error,
                               const std::atomic<bool>* stop) {
  // Members are read before the path is chosen, so the name carries the time when reading ended.
  const std::vector<ZipMember> members = supportMembers(inputs, stop);
  const std::string path = supportPackagePath(inputs, file);
  // An empty return is the only failure signal; writeZip has filled error.
  if (!writeZip(path, members, error)) return {};
  return path;
}

}  // namespace scf
