#include "enhance/enhance_run.h"

#include <cstdio>
#include <filesystem>

#include "enhance/texture_pack.h"
#include "platform/absolute_path.h"
#include "platform/executable_name.h"
#include "platform/file_status.h"
#include "platform/utf8_path.h"
#include "prepare/kit_contract.h"
#include "release/message.h"
#include "release/release_layout.h"
#include "release/tr.h"

namespace scf {
namespace {

// After the script has ended, the last of its output may still be in the pipe.
constexpr int kReaderWaitMs = 2000;
// Lines shorter than the shortest verb with its space say nothing.
constexpr std::size_t kShortestLine = 5;

std::string join(const std::string& root, std::initializer_list<const char*> parts) {
  std::filesystem::path path = utf8Path(root);
  for (const char* part : parts)
    path /= part;
  return utf8String(path);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// "progress <done> <total>": true when both numbers were read, as the C library reads them.
bool readProgress(std::string_view rest, std::uint64_t& done, std::uint64_t& total) {
  const std::string text(rest);
  unsigned long long first = 0;
  unsigned long long second = 0;
  // NOLINTNEXTLINE(cert-err34-c): the C library's reading is the contract for these numbers.
  if (std::sscanf(text.c_str(), "%llu %llu", &first, &second) != 2) return false;
  done = first;
  total = second;
  return true;
}

}  // namespace

std::string enhanceScriptPath(const ReleaseLayout& layout) {
  return join(layout.sourceDir, {"tools", "scf_texture_enhance.py"});
}

std::string upscalerPath(const ReleaseLayout& layout) {
  // The system's own program name: realesrgan-ncnn-vulkan.exe on Windows.
  return join(layout.kitDir, {"realesrgan", executableName("realesrgan-ncnn-vulkan").c_str()});
}

std::string texturePackFolder(const ReleaseLayout& layout) {
  return join(layout.userDir, {"texture_pack"});
}

ChildCommand enhanceCommand(const ReleaseLayout& layout, bool remove) {
  // The script runs in sourceDir: no path may depend on the launcher's own working folder.
  ChildCommand command{absolutePath(layout.pythonExe),
                       interpreterArguments(absolutePath(enhanceScriptPath(layout))),
                       layout.sourceDir};
  command.arguments.emplace_back("--user");
  command.arguments.push_back(absolutePath(layout.userDir));
  if (remove) {
    command.arguments.emplace_back("--remove");
  } else {
    command.arguments.emplace_back("--game");
    command.arguments.push_back(absolutePath(layout.gameDir));
    command.arguments.emplace_back("--kit");
    command.arguments.push_back(absolutePath(layout.kitDir));
  }
  return command;
}

const char* const kEnhanceCouldNotStart = N_("It could not start: %s");
const char* const kEnhanceStoppedByUser = N_("Stopped. Make them again to go on where it stopped.");
const char* const kEnhanceRemoved = N_("Removed: the game uses its own textures.");
const char* const kEnhanceDone = N_("Done. The game uses them the next time it starts.");
const char* const kEnhanceEnded = N_("It stopped (exit code %s).");

bool enhanceAvailable(const ReleaseLayout& layout) {
  return pathExists(upscalerPath(layout)) && pathExists(enhanceScriptPath(layout));
}

void EnhanceRun::start(const ReleaseLayout& layout, bool remove) {
  runError = {};
  runResult = {};
  doneSeen = false;
  std::string error;
  if (!process.start(enhanceCommand(layout, remove), true, error)) {
    runError = message(kEnhanceCouldNotStart, {literal(error)});
    fail({{}, runError});
    return;
  }
  begin();
  removing = remove;
  packFolder_ = texturePackFolder(layout);
}

void EnhanceRun::takeLine(std::string_view line) {
  if (line.size() < kShortestLine) return;
  TaskProgress& progress = progressToFill();
  if (startsWith(line, "step ")) {
    progress.stage = std::string(line.substr(5));
    progress.done = 0;
    progress.total = 0;
    return;
  }
  // A progress line whose numbers cannot be read goes on to the checks below (and matches none).
  if (startsWith(line, "progress ") &&
      readProgress(line.substr(9), progress.done, progress.total)) {
    return;
  }
  if (startsWith(line, "error ")) {
    runError = literal(std::string(line.substr(6)));
  } else if (startsWith(line, "done ")) {
    doneSeen = true;
  }
}

bool EnhanceRun::onStop(double /*now*/) {
  if (removing) return false;
  process.kill();
  // The run is over for the launcher now: no exit code is reported for it, and the old count
  // stands until the next run ends.
  runResult = message(kEnhanceStoppedByUser);
  end(TaskState::cancelled);
  return true;
}

void EnhanceRun::onPoll(double /*now*/) {
  takeLines();
  if (process.running()) return;
  process.waitReader(kReaderWaitMs);
  takeLines();
  textureCount = countPackTextures(packFolder_);
  const int code = process.exitCode();
  if (code == 0 && doneSeen) {
    runResult = message(removing ? kEnhanceRemoved : kEnhanceDone);
    runError = {};
    end(TaskState::succeeded);
    return;
  }
  // A script that ends with 0 but never said it was done was stopped from outside.
  if (runError.empty()) {
    runError = message(kEnhanceEnded, {literal(std::to_string(code))});
  }
  fail({progress().stage, runError});
}

void EnhanceRun::takeLines() {
  process.takeLineBatch(lines);
  for (std::string_view line : lines)
    takeLine(line);
}

}  // namespace scf
