#pragma once

#include <cstdint>
#include <string>

#include "platform/process.h"
#include "release/message.h"
#include "task/task.h"

namespace scf {

struct BuildProgress;
struct LauncherSettings;
struct ReleaseLayout;

// What the build needs from the launcher around it.
class BuildHost {
 public:
  virtual ~BuildHost() = default;
  // Saves the launcher settings (off the frame once the frame loop runs).
  virtual void saveSettings() = 0;
  // Saves the record of the failure the progress shows, for a launcher started again.
  virtual void keepFailure() = 0;
};

// What a build reads and changes besides its own record: the release it builds, the settings
// that name the disc and count the build's time, its progress, and its host.
struct BuildContext {
  const ReleaseLayout& layout;
  LauncherSettings& settings;
  BuildProgress& progress;
  BuildHost& host;
};

// The build kit's run. It ends ready (succeeded), stopped by the user (cancelled), or failed; the
// progress says at which stage and why, and so does the task's failure.
//
// Every run's time is added once to the `pendingBuildSeconds` setting, by whichever comes first
// of a stop (the user's or the quit's) and the run's end; a success turns the sum into
// `lastBuildSeconds`. Every step takes the time from its caller and reads no clock of its own.
class BuildRun : public Task {
 public:
  // What it builds with, for the run's whole life: what the context names outlives the run.
  explicit BuildRun(const BuildContext& context) : context_(context) {}

  ChildProcess process;
  LineBatch lines;  // the kit's lines of this turn; its room is kept from turn to turn
  bool stopRequested = false;
  Message statusText;  // the Play tab's result line, said in the language current when drawn
  // What the result line says.
  enum class Status { none, ready, stopped };
  Status status = Status::none;
  bool timeBanked = false;  // this run's time is in the pending sum already

  // Starts the kit on the settings' disc, resuming a pending build; false when it could not
  // start (then the task failed, and the progress says why as a failure of the verify stage).
  bool start(double now);

  // A stop ends the kit's whole job at once and banks its time; a poll feeds the kit's lines and
  // decides the run's end, keeping a failure's record through the host.
 private:
  bool onStop(double now) override;
  void onPoll(double now) override;
  void feedLines(double now);
  void bankRunTime(double now);
  void succeed();
  void failRun(int exitCode);
  BuildContext context_;
};

// The result line in the current language; empty when there is none.
std::string buildStatusLine(const BuildRun& run);

// Bytes free to the user on the drive the build writes to; 0 when unknown.
std::uint64_t freeSpaceBytes(const ReleaseLayout& layout);

}  // namespace scf
