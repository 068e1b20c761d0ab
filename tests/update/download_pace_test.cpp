// The pace of a download: its rate over the last seconds, the time left, and the sentence.
#include "update/download_pace.h"

#include <gtest/gtest.h>

#include "release/tr.h"

namespace scf {
namespace {

TEST(DownloadPace, MeasuresTheRecentRateAndTheTimeLeft) {
  DownloadPace pace;
  // Samples are (time in seconds, bytes received, total bytes).
  pace.sample(100.0, 0, 10000000);
  pace.sample(100.5, 500000, 10000000);
  // Half a second of samples is too little to give a rate, so the time left is negative, meaning
  // unknown.
  EXPECT_EQ(pace.bytesPerSecond(), 0) << "measured over less than a second";
  EXPECT_LT(pace.secondsLeft(), 0);
  for (int tenth = 6; tenth <= 40; ++tenth)
    pace.sample(100.0 + tenth / 10.0, tenth * 100000, 10000000);
  EXPECT_NEAR(pace.bytesPerSecond(), 1000000, 1);
  EXPECT_NEAR(pace.secondsLeft(), 6.0, 0.01);
  // Only the last few seconds count: after a stall the rate falls to nothing.
  for (int tenth = 1; tenth <= 60; ++tenth)
    pace.sample(104.0 + tenth / 10.0, 4000000, 10000000);
  EXPECT_EQ(pace.bytesPerSecond(), 0);
  EXPECT_LT(pace.secondsLeft(), 0);
}

TEST(DownloadPace, ADownloadThatStartsAgainIsMeasuredAnew) {
  DownloadPace pace;
  for (int second = 0; second <= 3; ++second)
    pace.sample(second, second * 1000000ULL, 0);
  EXPECT_NEAR(pace.bytesPerSecond(), 1000000, 1);
  // A total of 0 means the size is unknown, so there is no time left to give.
  EXPECT_LT(pace.secondsLeft(), 0) << "no total, no time left";
  // The byte count falling back to 1000 counts as a restart, so the rate is measured afresh.
  pace.sample(4, 1000, 5000000);
  EXPECT_EQ(pace.bytesPerSecond(), 0);
  pace.reset();
  EXPECT_EQ(pace.bytesPerSecond(), 0);
}

TEST(DownloadPace, SaysItInTheUsersLanguage) {
  const std::string before(language());
  DownloadPace pace;
  EXPECT_EQ(downloadPaceText(0, 0, pace), "0 bytes");
  for (int tenth = 0; tenth <= 20; ++tenth)
    pace.sample(tenth / 10.0, tenth * 210000ULL, 80000000);
  EXPECT_EQ(downloadPaceText(4200000, 80000000, pace),
            "4.2 MB of 80.0 MB, 2.1 MB/s, about 37 s left");
  setLanguage("fr");
  EXPECT_EQ(downloadPaceText(4200000, 80000000, pace),
            "4,2 Mo sur 80,0 Mo, 2,1 Mo/s, encore environ 37 s");
  setLanguage(before);
  DownloadPace slow;
  slow.sample(0, 0, 3600000000ULL);
  slow.sample(10, 1000000, 3600000000ULL);
  EXPECT_EQ(downloadPaceText(1000000, 3600000000ULL, slow),
            "1.0 MB of 3.60 GB, 100 KB/s, about 10 h 0 min left");
}

}  // namespace
}  // namespace scf
