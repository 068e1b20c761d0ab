/*
 * Runs a windowless check of a release folder and builds a plain-text report. It resolves the
 * layout, reports the release identity, and checks both that the changelog has a section and that
 * the release version matches the launcher's. It then runs the kit's disc check on a given file
 * that must be rejected. Each failed check adds a FAIL line, and the last line gives the overall
 * verdict.
 */
#include "harness/self_check.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/app.h"
#include "app/disc_actions.h"
#include "app/resolve_layout.h"
#include "app/task_turn.h"
#include "platform/build_info.h"
#include "platform/clock.h"
#include "platform/utf8_path.h"
#include "prepare/disc_check.h"
#include "release/message.h"
#include "release/release_layout.h"

namespace scf {

namespace {

// The kit's own words for a file that is no disc image.
constexpr const char* kExpectedRejection = "not an ISO9660 disc image";

// %g keeps the bound short: 30 prints as 30 and 2.5 as 2.5.
std::string secondsText(double seconds) {
  char text[400];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// Runs the kit's disc check on file and waits for its verdict. False when it did not end within
// the bound; the kit is then ended.
bool checkDisc(App& app, const std::string& file, double boundSeconds) {
  // The bound is checked before each 50 ms sleep and poll, so the wait can overrun it by at most
  // one sleep and one poll.
  startDiscCheck(app, file);
  const double start = nowSeconds();
  while (app.discCheck.running()) {
    if (nowSeconds() - start >= boundSeconds) {
      app.discCheck.stop(nowSeconds());
      return false;
    }
    // libstdc++ resumes the sleep when a signal interrupts it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pollTask(app, TaskKind::discCheck, nowSeconds());
  }
  return true;
}

}  // namespace

bool runSelfCheck(const std::string& releaseFolder, const std::string& checkFile, std::string& text,
                  double boundSeconds) {
  bool passed = true;
  auto line = [&text](const std::string& content) { text += content + "\n"; };
  auto fail = [&](const std::string& content) {
    line("FAIL " + content);
    passed = false;
  };

  auto app = std::make_unique<App>();
  resolveLayout(*app, releaseFolder);
  const ReleaseIdentity& identity = app->identity;
  const bool missing = !app->missingItem.empty();

  line("release " + app->layout.releaseDir);
  line("source version " + (identity.releaseVersion.empty() ? std::string("(no release.ini)")
                                                            : identity.releaseVersion));
  // A missing item also skips the disc check below.
  if (missing) fail("missing " + app->missingItem);
  line("whats_new " + std::to_string(identity.changelogText.size()) + " bytes for " +
       identity.displayVersion);
  if (identity.changelogText.empty())
    fail("CHANGELOG.md has no section for " + identity.displayVersion);
  if (identity.releaseVersion != kLauncherVersion) {
    const std::string path = utf8String(std::filesystem::path("source") / "release.ini");
    fail(path + " says " + identity.releaseVersion + ", the launcher " + kLauncherVersion);
  }

  if (!missing) {
    if (!checkDisc(*app, checkFile, boundSeconds)) {
      fail("the disc check did not finish in " + secondsText(boundSeconds) + " s");
    } else {
      const DiscCheck& check = app->discCheck;
      // Passing rests on the detail text alone: it must contain the kit's rejection wording,
      // whatever the verdict says.
      line("disc check: " +
           (check.discVerdict.empty() ? std::string("accepted") : say(check.discVerdict)) + " / " +
           check.discDetail);
      if (check.discDetail.find(kExpectedRejection) == std::string::npos)
        fail(std::string("expected scf_build's \"") + kExpectedRejection + "\"");
    }
  }

  line(passed ? "self-check OK" : "self-check FAILED");
  // The App is torn down here, before the result reaches the caller.
  app.reset();
  return passed;
}

}  // namespace scf
