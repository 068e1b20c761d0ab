#pragma once

#include <cstdint>

namespace scf {

// A moment on the user's own clock, as the calendar and the wall clock show it.
struct LocalTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Seconds since 1970-01-01 00:00 UTC, now.
std::int64_t wallSecondsNow();
// That moment in the local time zone; the Unix epoch when the system cannot say.
LocalTime localTimeAt(std::int64_t wallSeconds);

}  // namespace scf
