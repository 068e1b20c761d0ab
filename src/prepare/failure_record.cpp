#include "prepare/failure_record.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_read.h"
#include "platform/utf8_path.h"
#include "prepare/build_failure.h"
#include "prepare/build_progress.h"
#include "release/message.h"
#include "release/release_layout.h"
#include "release/settings_writer.h"

namespace scf {

namespace {

constexpr std::size_t kRecordLimit = 64 * 1024;
constexpr const char* kStageKey = "stage = ";
constexpr const char* kMessageKey = "message = ";
// The launcher's own reason is kept as its text's id and arguments too, so that it is said in the
// language of the launcher that shows it again; the message line stays as it was shown.
constexpr const char* kMessageIdKey = "message_id = ";
constexpr const char* kMessageArgKey = "message_arg = ";
// The ids a record may name: any other is read as the words of the message line.
const char* const* knownId(const std::string& id) {
  static const char* const ids[] = {kBuildStoppedUnexpectedly, kBuildCouldNotStart};
  for (const char* const& known : ids) {
    if (id == known) return &known;
  }
  return nullptr;
}
constexpr const char* kOutputKey = "output = ";

// One line per value: a value's own line breaks would start new entries.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// A record names at most this many arguments (the launcher's reasons have one).
constexpr std::size_t kMaxArgs = 4;

// How many %s directives a text has.
std::size_t directiveCount(const char* text) {
  std::size_t count = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (at[0] != '%' || at[1] == '\0') continue;
    if (at[1] == 's') ++count;
    ++at;
  }
  return count;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::string failureRecordPath(const ReleaseLayout& layout) {
  return utf8String(utf8Path(layout.buildDir) / "launcher_failure.txt");
}

std::string failureRecordText(const BuildProgress& progress) {
  std::string text = "# The last failed build, as the launcher showed it.\n";
  text += kStageKey + oneLine(progress.failedStage) + "\n";
  const Message& failure = progress.failureText;
  text += kMessageKey + oneLine(say(failure)) + "\n";
  if (failure.id != nullptr && knownId(failure.id) != nullptr) {
    text += kMessageIdKey + oneLine(failure.id) + "\n";
    for (const Message& arg : failure.args)
      text += kMessageArgKey + oneLine(say(arg)) + "\n";
  }
  for (const std::string& line : progress.outputLines)
    text += kOutputKey + oneLine(line) + "\n";
  return text;
}

void keepBuildFailure(const ReleaseLayout& layout, const BuildProgress& progress,
                      SettingsWriter& writer) {
  std::error_code ignored;
  std::filesystem::create_directories(utf8Path(layout.buildDir), ignored);
  writer.save(failureRecordPath(layout), failureRecordText(progress));
}

bool readBuildFailure(const ReleaseLayout& layout, BuildProgress& progress) {
  const std::optional<std::string> text = readSmallFile(failureRecordPath(layout), kRecordLimit);
  if (!text) return false;
  progress.reset(0);
  bool any = false;
  std::string shown;
  const char* const* id = nullptr;
  std::vector<Message> args;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    const std::string line = text->substr(start, end - start);
    start = end + 1;
    if (startsWith(line, kStageKey)) {
      progress.failedStage = line.substr(std::char_traits<char>::length(kStageKey));
      any = true;
    } else if (startsWith(line, kMessageKey)) {
      shown = line.substr(std::char_traits<char>::length(kMessageKey));
      any = true;
    } else if (startsWith(line, kMessageIdKey)) {
      id = knownId(line.substr(std::char_traits<char>::length(kMessageIdKey)));
    } else if (startsWith(line, kMessageArgKey) && args.size() < kMaxArgs) {
      args.push_back(literal(line.substr(std::char_traits<char>::length(kMessageArgKey))));
    } else if (startsWith(line, kOutputKey) &&
               progress.outputLines.size() < BuildProgress::kKeptOutputLines) {
      progress.outputLines.push_back(line.substr(std::char_traits<char>::length(kOutputKey)));
    }
  }
  // A known id with as many arguments as its text has directives; else the words as shown.
  if (id != nullptr && directiveCount(*id) == args.size()) {
    progress.failureText = message(*id, std::move(args));
  } else if (!shown.empty()) {
    progress.failureText = literal(shown);
  }
  if (!any || progress.failureText.empty()) {
    progress.reset(0);
    return false;
  }
  // The stage that failed is marked so, as it was when the launcher showed it.
  for (Stage& stage : progress.stages) {
    if (stage.key == progress.failedStage) stage.state = kStageFailed;
  }
  return true;
}

void forgetBuildFailure(const ReleaseLayout& layout) {
  std::error_code ignored;
  std::filesystem::remove(utf8Path(failureRecordPath(layout)), ignored);
}

}  // namespace scf
