/*
 * Formats the time line under the preparing bar: the elapsed time and, when an estimate exists, a
 * padded count of minutes left.
 */
#include "ui/screens/preparing_time.h"

#include <cmath>
#include <cstdio>

#include "prepare/build_progress.h"
#include "release/message.h"
#include "release/tr.h"

namespace scf {

std::string estimateText(double secondsLeft) {
  // Below a minute the padding would only overstate what is left.
  if (secondsLeft < 60.0) return tr("less than a minute left");
  // Pads the estimate by 30% and rounds up. For example, 100 s becomes 130 s, which is 2.17 min
  // and shows as 3.
  const int minutes = static_cast<int>(std::ceil(secondsLeft * 1.3 / 60.0));
  char text[64];
  std::snprintf(text, sizeof text, tr("about %d min left"), minutes);
  return text;
}

std::string preparingTimeLine(double elapsedSeconds, double secondsLeft) {
  std::string line = say(message(N_("Elapsed %s"), {literal(formatDuration(elapsedSeconds))}));
  // A negative secondsLeft means there is no estimate, so only the elapsed part is shown.
  if (secondsLeft >= 0.0) line += "  ·  " + estimateText(secondsLeft);
  return line;
}

}  // namespace scf
