#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "release/message.h"
#include "task/task.h"

struct SDL_Window;

namespace scf {

struct FileDialogAnswer;
struct ReleaseLayout;

// Choosing a disc image and having the kit check it. The check runs in the background and is
// finished by the frame loop's poll; an accepted image becomes the `disc` setting.
// What the kit's disc check has said so far, read line by line while it runs.
struct DiscCheckReading {
  std::string okLine;
  std::string reason;
  void feed(std::string_view line);
};

class DiscCheck : public Task {
 public:
  ChildProcess process;
  LineBatch lines;  // the kit's lines of this turn; its room is kept from turn to turn
  DiscCheckReading reading;
  std::string checkedImage;  // the image of the running or last check
  Message discVerdict;       // one sentence for a refused image; empty: nothing to report
  std::string discDetail;    // the kit's own reason, or the start error
  // What kind of verdict it is, for the log and for the screens' details.
  enum class Verdict { none, refused, couldNotCheck, tooSlow };
  Verdict verdictKind = Verdict::none;
  // Set when no open-file dialog can be shown on this desktop: one sentence for the screens.
  Message chooseError;
  double startedAt = 0;  // monotonic time the running check began

  // A check still running after this long is ended as too slow. Tests may shorten it.
  static double timeLimitSeconds;

  // Shows the open-file dialog over the parent window; a chosen path comes back through the
  // dialog's answer.
  void choose(SDL_Window* parent);
  // Applies what the dialog answered: a failure or the close of a dialog that was already open
  // changes chooseError; returns the chosen path, or empty.
  std::string takeDialogAnswer(const FileDialogAnswer& answer);
  // Starts the kit's check of the image; a start that fails is a failed check with its verdict.
  void start(const ReleaseLayout& layout, const std::string& imagePath, double now);

  // Its poll reads the kit's lines, ends a check that runs too long, and gives the verdict of
  // one that has ended: an accepted image succeeds, any other end fails with its verdict. A stop
  // ends the check and its whole process tree at once, with no verdict.
 private:
  bool onStop(double now) override;
  void onPoll(double now) override;
  void takeLines();
};

// What the kit's disc check said: accepted, or the reason it gave for refusing the image.
struct DiscCheckAnswer {
  bool accepted = false;
  std::string reason;
};

DiscCheckAnswer readDiscCheckOutput(const DiscCheckReading& reading, int exitCode);
DiscCheckAnswer readDiscCheckOutput(const std::vector<std::string>& lines, int exitCode);

// The sentence shown for a refused image.
Message discRefusalVerdict(const std::string& reason);
// True when that sentence says all the kit's reason did (a generic sentence does not).
bool discRefusalExplained(const std::string& reason);

}  // namespace scf
