#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace scf {

// The pace of a download as the player reads it: its rate over the last few seconds and the
// time left at that rate. Fed and read on the UI thread.
class DownloadPace {
 public:
  // Forgets every sample: a new download.
  void reset();
  // One look at the counters at now (seconds on the monotonic clock). A count that goes back
  // (the download started again) begins a new measure.
  void sample(double now, std::uint64_t received, std::uint64_t total);
  // Bytes a second over the last few seconds; 0 until measured over at least one second.
  double bytesPerSecond() const;
  // Seconds left at that rate; negative when unknown (no rate, or no total).
  double secondsLeft() const;

 private:
  struct Sample {
    double at;
    std::uint64_t bytes;
  };
  std::deque<Sample> samples_;
  std::uint64_t received_ = 0;
  std::uint64_t total_ = 0;
};

// "12.5 MB of 80.0 MB", then the rate and the time left when known ("2.1 MB/s, about 32 s
// left"), in the user's language.
std::string downloadPaceText(std::uint64_t received, std::uint64_t total, const DownloadPace& pace);

}  // namespace scf
