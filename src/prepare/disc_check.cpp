/*
 * Reads the kit's disc-check output and turns it into an accepted-or-refused answer with a
 * one-sentence verdict for the screens. start launches the kit and clears the previous verdict.
 * The frame loop's poll then feeds each turn's lines into a DiscCheckReading, kills a check that
 * has run past timeLimitSeconds, and, once the process has ended, weighs the reading together with
 * the exit code. A stop kills the process and discards its lines, leaving no verdict.
 */
#include "prepare/disc_check.h"

#include <string_view>

#include "prepare/kit_contract.h"
#include "release/tr.h"  // N_

namespace scf {

namespace {

// The disc check is quick, and its last lines follow its end closely.
constexpr int kReaderWaitMs = 1000;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

// Branch order matters. An accepted line is always kept, and a refusal line always replaces the
// reason. Any other non-empty, non-info line becomes the reason only while none is set. For
// example, the lines "a", "b" give reason "a", and "a" followed by a refusal line ending "X" gives
// "X".
void DiscCheckReading::feed(std::string_view line) {
  if (startsWith(line, discAcceptedPrefix)) {
    okLine = line;
  } else if (startsWith(line, discRefusalPrefix)) {
    // The kit's own verdict wins over anything else it printed, and the last one over earlier.
    reason = line.substr(discRefusalPrefix.size());
  } else if (!reason.empty() || line.empty() || startsWith(line, kitInfoPrefix)) {
    return;
  } else {
    reason = line;
  }
}

DiscCheckAnswer readDiscCheckOutput(const DiscCheckReading& reading, int exitCode) {
  DiscCheckAnswer answer;
  // Both are needed: an accepted line with exit code 1 is still a refusal, carrying whatever
  // reason was read, which may be empty.
  answer.accepted = !reading.okLine.empty() && exitCode == 0;
  if (!answer.accepted) answer.reason = reading.reason;
  return answer;
}

DiscCheckAnswer readDiscCheckOutput(const std::vector<std::string>& lines, int exitCode) {
  DiscCheckReading reading;
  for (const std::string& line : lines)
    reading.feed(line);
  return readDiscCheckOutput(reading, exitCode);
}

// The checks are tried in order. A reason that matches none of them, an empty one included, gets
// the generic sentence. Only a reason with "does not exist" and none of the first three parts
// reaches the last sentence.
Message discRefusalVerdict(const std::string& reason) {
  if (contains(reason, "European")) {
    return message(N_("This is the European disc. Only the USA disc (SXUS-90210) is supported."));
  }
  if (contains(reason, "boots")) return message(N_("This disc image is another game."));
  if (contains(reason, "SHA-1")) {
    return message(
        N_("This copy differs from the USA disc: modified or damaged. Make a fresh copy of "
           "your disc."));
  }
  if (!contains(reason, "does not exist")) {
    return message(N_("This file is not a PS2 disc image."));
  }
  return message(N_("This file is no longer there."));
}

// Lists the same four parts that discRefusalVerdict matches, so the two functions agree on which
// reasons get a specific sentence.
bool discRefusalExplained(const std::string& reason) {
  return contains(reason, "European") || contains(reason, "boots") || contains(reason, "SHA-1") ||
         contains(reason, "does not exist");
}

double DiscCheck::timeLimitSeconds = 120.0;

// The verdict fields are cleared first, so a start that fails shows only its own error and a later
// success shows none.
void DiscCheck::start(const ReleaseLayout& layout, const std::string& imagePath, double now) {
  verdictKind = Verdict::none;
  discVerdict = {};
  discDetail.clear();
  chooseError = {};
  std::string error;
  if (!process.start(discCheckCommand(layout, imagePath), true, error)) {
    discVerdict = message(N_("The disc could not be checked."));
    discDetail = error;
    verdictKind = Verdict::couldNotCheck;
    fail({{}, literal(error)});
    return;
  }
  begin();
  reading = {};
  checkedImage = imagePath;
  startedAt = now;
}

// The lines already taken are thrown away unread, and no verdict field is set.
bool DiscCheck::onStop(double /*now*/) {
  process.kill();
  process.takeLineBatch(lines);
  lines.clear();
  end(TaskState::cancelled);
  return true;
}

// Read while it runs: the kit's output waits in its pipe once the launcher's queue is full.
void DiscCheck::takeLines() {
  // Each batch is fed once and then cleared.
  process.takeLineBatch(lines);
  for (std::string_view line : lines)
    reading.feed(line);
  lines.clear();
}

void DiscCheck::onPoll(double now) {
  takeLines();
  if (process.running()) {
    // With startedAt at 10 and the limit at 120, a poll at 129.9 keeps waiting and a poll at 130
    // ends the check.
    if (now - startedAt < timeLimitSeconds) return;
    process.kill();
    takeLines();
    discVerdict =
        message(N_("The disc check took too long and was stopped. Try again, or make a "
                   "fresh copy of your disc."));
    discDetail = checkedImage;
    verdictKind = Verdict::tooSlow;
    fail({{}, literal(discDetail)});
    return;
  }
  // The process has ended. Waiting up to a second for the reader lets its last lines reach the
  // reading before the final take.
  process.waitReader(kReaderWaitMs);
  takeLines();
  const DiscCheckAnswer answer = readDiscCheckOutput(reading, process.exitCode());
  if (answer.accepted) {
    end(TaskState::succeeded);
    return;
  }
  // The detail keeps the kit's own reason, and the verdict keeps the sentence made from it.
  discDetail = answer.reason;
  discVerdict = discRefusalVerdict(answer.reason);
  verdictKind = Verdict::refused;
  fail({{}, literal(answer.reason)});
}

}  // namespace scf
