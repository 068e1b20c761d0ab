/*
 * Reads the wall clock and turns seconds into local calendar fields through localtime_s.
 */
#include <ctime>

#include "platform/local_time.h"

namespace scf {

std::int64_t wallSecondsNow() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

LocalTime localTimeAt(std::int64_t wallSeconds) {
  const auto moment = static_cast<std::time_t>(wallSeconds);
  std::tm parts{};
  if (localtime_s(&parts, &moment) != 0) return {};
  // tm_year counts from 1900 and tm_mon from 0.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace scf
