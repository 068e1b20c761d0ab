#pragma once

#include <string>

#include "release/message.h"

namespace scf {

struct BuildProgress;
struct ReleaseIdentity;
struct ReleaseLayout;

// The launcher's own reasons for a failed build, when the kit gave none: the kit's exit code, and
// the system's reason it could not be started.
extern const char* const kBuildStoppedUnexpectedly;
extern const char* const kBuildCouldNotStart;

// One sentence of advice for a failed build.
std::string failureAdvice(const std::string& failedStage, const Message& failureText);
// The report placed on the clipboard by "Copy details": the launcher and the release, the
// failure, the disc, and the last lines of the kit's output and of the stage's log.
std::string buildDetails(const ReleaseLayout& layout, const BuildProgress& progress,
                         const ReleaseIdentity& identity, const std::string& disc);
// The failed stage's log file (verify.log when no stage is known).
std::string stepLogPath(const ReleaseLayout& layout, const BuildProgress& progress);

}  // namespace scf
