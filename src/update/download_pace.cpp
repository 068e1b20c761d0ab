/*
 * Measures a download's rate from timestamped counter samples kept over a sliding window of about
 * five seconds, at most ten a second. It also formats progress, rate and time left as text.
 */
#include "update/download_pace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "release/message.h"
#include "release/tr.h"
#include "update/download_limits.h"

namespace scf {
namespace {

constexpr double kWindowSeconds = 5.0;
constexpr double kSampleStep = 0.1;  // at most ten samples a second are kept
constexpr double kLeastSpan = 1.0;   // a rate measured over less is not shown

std::string secondsText(double seconds) {
  // The time is rounded up and clamped to 1e7 s. Minutes round up too, so 61 s shows 2 min and
  // 3600 s shows "1 h 0 min".
  const long long whole = std::llround(std::ceil(std::min(seconds, 1e7)));
  const auto count = [](long long n) { return literal(std::to_string(n)); };
  if (whole < 60) return say(message(N_("%s s"), {count(whole)}));
  const long long minutes = (whole + 59) / 60;
  if (minutes < 60) return say(message(N_("%s min"), {count(minutes)}));
  return say(message(N_("%s h %s min"), {count(minutes / 60), count(minutes % 60)}));
}

}  // namespace

void DownloadPace::reset() {
  samples_.clear();
  received_ = 0;
  total_ = 0;
}

void DownloadPace::sample(double now, std::uint64_t received, std::uint64_t total) {
  // A counter that goes back means the download restarted, so the old samples are dropped.
  if (!samples_.empty() && received < samples_.back().bytes) samples_.clear();
  received_ = received;
  total_ = total;
  // The counters are updated even when a sample is too close to the last one to be kept.
  if (!samples_.empty() && now - samples_.back().at < kSampleStep) return;
  samples_.push_back({now, received});
  // The front is popped only while the second sample is at least five seconds old. The oldest kept
  // sample is therefore just outside the window, and at least two always remain.
  while (samples_.size() > 2 && now - samples_[1].at >= kWindowSeconds)
    samples_.pop_front();
}

double DownloadPace::bytesPerSecond() const {
  if (samples_.size() < 2) return 0;
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  const double span = last.at - first.at;
  // Over a span of less than one second, the rate reads as unknown.
  if (span < kLeastSpan) return 0;
  return static_cast<double>(last.bytes - first.bytes) / span;
}

double DownloadPace::secondsLeft() const {
  const double rate = bytesPerSecond();
  // A count past the total also makes the time left unknown.
  if (rate <= 0 || total_ == 0 || received_ > total_) return -1;
  return static_cast<double>(total_ - received_) / rate;
}

std::string downloadPaceText(std::uint64_t received, std::uint64_t total,
                             const DownloadPace& pace) {
  std::string text = total != 0
                         ? say(message(N_("%s of %s"), {byteCount(received), byteCount(total)}))
                         : byteCountText(received);
  const double rate = pace.bytesPerSecond();
  if (rate > 0) {
    // The rate is truncated to whole bytes before it is formatted.
    text += ", " + say(message(N_("%s/s"), {byteCount(static_cast<std::uint64_t>(rate))}));
    const double left = pace.secondsLeft();
    if (left >= 0) {
      char about[128];
      // The translated format takes the time text as its only %s; output past 128 bytes is cut
      // off.
      std::snprintf(about, sizeof about, tr(", about %s left"), secondsText(left).c_str());
      text += about;
    }
  }
  return text;
}

}  // namespace scf
