#include "prepare/build_run.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/file_status.h"
#include "platform/free_space.h"
#include "prepare/build_failure.h"
#include "prepare/build_progress.h"
#include "prepare/failure_record.h"
#include "prepare/kit_contract.h"
#include "release/launcher_settings.h"
#include "release/release_layout.h"
#include "release/tr.h"

namespace scf {

namespace {

// After the kit has ended, its last lines may still be on their way through the reader.
constexpr int kReaderWaitMs = 2000;

}  // namespace

void BuildRun::feedLines(double now) {
  process.takeLineBatch(lines);
  const BuildProgress& progress = context_.progress;
  for (std::string_view line : lines)
    context_.progress.feed(line, now);
  lines.clear();
  // The task's progress counts the stages the kit has ended and names the one it is at.
  TaskProgress& counted = progressToFill();
  counted.total = progress.stages.size();
  counted.done = static_cast<std::uint64_t>(
      std::count_if(progress.stages.begin(), progress.stages.end(), [](const Stage& stage) {
        return stage.state == kStageDone || stage.state == kStageSkipped;
      }));
  const int running = progress.runningStage();
  counted.stage = running >= 0 ? progress.stages[static_cast<std::size_t>(running)].key : "";
}

// Adds this run's time to the pending sum, once per run, and keeps it on disk at once so a
// launcher that dies later loses nothing already counted.
void BuildRun::bankRunTime(double now) {
  if (timeBanked) return;
  timeBanked = true;
  LauncherSettings& settings = context_.settings;
  settings.pendingBuildSeconds += std::max(0.0, now - context_.progress.runStart);
  // How far it got, for the bar of the next run; a stage failed or stopped midway counts as far
  // as it went.
  const int percent = static_cast<int>(std::floor(context_.progress.fraction() * 100.0));
  settings.pendingBuildPercent = std::clamp(std::max(settings.pendingBuildPercent, percent), 0, 99);
  context_.host.saveSettings();
}

namespace {

// The result line of a run that ended ready (after this many seconds over all its runs) or
// stopped by the user.
Message statusLine(const BuildRun& run, double seconds) {
  if (run.status == BuildRun::Status::ready) {
    return message(N_("The game is ready. Prepared in %s."), {literal(formatDuration(seconds))});
  }
  return message(N_("Stopped. Preparing continues from there next time."));
}

}  // namespace

void BuildRun::succeed() {
  LauncherSettings& settings = context_.settings;
  settings.buildPending = false;
  settings.built = true;
  settings.lastBuildSeconds = settings.pendingBuildSeconds;
  settings.pendingBuildSeconds = 0;
  settings.pendingBuildPercent = 0;
  context_.host.saveSettings();
  status = Status::ready;
  statusText = statusLine(*this, settings.lastBuildSeconds);
  end(TaskState::succeeded);
}

void BuildRun::failRun(int exitCode) {
  BuildProgress& progress = context_.progress;
  if (progress.failureText.empty()) {
    const int running = progress.runningStage();
    progress.failedStage =
        running >= 0 ? progress.stages[static_cast<std::size_t>(running)].key : std::string();
    progress.failureText = message(kBuildStoppedUnexpectedly, {literal(std::to_string(exitCode))});
  }
  context_.host.keepFailure();
  fail({progress.failedStage, progress.failureText});
}

bool BuildRun::start(double now) {
  const BuildContext& context = context_;
  LauncherSettings& settings = context.settings;
  BuildProgress& progress = context.progress;
  forgetBuildFailure(context.layout);
  if (settings.buildPending) {
    progress.resetForResume(now);
    progress.resumedFrom = settings.pendingBuildPercent / 100.0;
  } else {
    progress.reset(now);
    settings.pendingBuildPercent = 0;
  }
  stopRequested = false;
  timeBanked = false;
  // A new build counts from zero; a resumed one keeps the time of its earlier runs.
  if (!settings.buildPending) settings.pendingBuildSeconds = 0;
  statusText = {};
  status = Status::none;
  std::string error;
  if (!process.start(buildCommand(context.layout, settings.disc), true, error)) {
    progress.failedStage = "verify";
    progress.failureText = message(kBuildCouldNotStart, {literal(error)});
    fail({progress.failedStage, progress.failureText});
    return false;
  }
  begin();
  settings.buildPending = true;
  context.host.saveSettings();
  return true;
}

bool BuildRun::onStop(double now) {
  stopRequested = true;
  process.kill();
  bankRunTime(now);
  return true;
}

void BuildRun::onPoll(double now) {
  feedLines(now);
  if (process.running()) return;
  process.waitReader(kReaderWaitMs);
  feedLines(now);
  const int exitCode = process.exitCode();
  bankRunTime(now);
  if (context_.progress.finished && exitCode == 0) {
    succeed();
    return;
  }
  if (stopRequested) {
    // A stop ends the kit's whole job; whatever it printed while dying is no failure.
    status = Status::stopped;
    statusText = statusLine(*this, 0);
    end(TaskState::cancelled);
    return;
  }
  failRun(exitCode);
}

std::string buildStatusLine(const BuildRun& run) {
  return say(run.statusText);
}

std::uint64_t freeSpaceBytes(const ReleaseLayout& layout) {
  // The build writes into buildDir, which may be a link to another drive; before the first
  // build it does not exist yet and the release folder's drive is the one it will use.
  return volumeFreeBytes(isDirectory(layout.buildDir) ? layout.buildDir : layout.releaseDir);
}

}  // namespace scf
