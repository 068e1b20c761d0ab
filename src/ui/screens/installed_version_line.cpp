#include "ui/screens/installed_version_line.h"

#include "platform/build_info.h"
#include "release/message.h"
#include "release/tr.h"

namespace scf {

std::string installedVersionLine(const UpdateCheckView& check) {
  std::string line = say(message(N_("This is version %s."), {literal(kLauncherVersion)}));
  switch (check.state) {
    case kUpdateChecking:
      line += tr(" Checking…");
      break;
    case kUpdateUpToDate:
      line += tr(" It is the latest.");
      break;
    case kUpdateAvailable:
      line += " ";
      line +=
          say(message(N_("Version %s is available (Play tab)."), {literal(check.latestVersion)}));
      break;
    case kUpdateFailed:
      // The automatic check at start fails silently (no network is no news); a manual one says
      // so below the row (updateFailureLine).
      break;
    default:
      break;
  }
  return line;
}

std::string updateFailureLine(const UpdateCheckView& check) {
  if (check.state != kUpdateFailed || !check.manual) return {};
  return tr("Could not reach the update server.");
}

}  // namespace scf
