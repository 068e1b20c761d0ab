/*
 * Runs one disc-image search on a worker thread. Each start stops the earlier search and makes a
 * fresh Shared block, which the worker holds by shared pointer, so a worker left to end alone
 * writes only into its own block. The worker publishes its result under the mutex and wakes the
 * UI. takeResult, on the frame loop, moves the result out once.
 */
#include "prepare/disc_search.h"

#include <chrono>
#include <utility>

#include "platform/clock.h"
#include "platform/ui_wake.h"

namespace scf {

DiscSearchLimits DiscSearch::limits;
std::function<void()> DiscSearch::beforeEntry;

DiscSearch::~DiscSearch() {
  stop();
}

bool DiscSearch::stop() {
  return worker_.stop(std::chrono::seconds(1));
}

void DiscSearch::start(const DiscPlaceHints& hints) {
  stop();
  shared_ = std::make_shared<Shared>();
  // The limits and the hook are copied when the search starts, so later changes reach only the
  // next search.
  worker_.start([shared = shared_, hints, limits = limits,
                 beforeEntry = beforeEntry](Worker::Signals& signals) {
    work(*shared, signals, hints, limits, beforeEntry);
  });
}

bool DiscSearch::takeResult(DiscSearchResult& result) {
  // No search has been started yet.
  if (!shared_) return false;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->fresh) return false;
    shared_->fresh = false;
    result = std::move(shared_->result);
  }
  // The worker published as its last act: it ends at once, and no finished thread is kept.
  stop();
  return true;
}

bool DiscSearch::running() const {
  return worker_.running();
}

void DiscSearch::work(Shared& shared, Worker::Signals& signals, const DiscPlaceHints& hints,
                      const DiscSearchLimits& limits, const std::function<void()>& beforeEntry) {
  // Passed to findDiscImages as its stop check, and runs the test hook before each answer.
  const auto stopped = [&] {
    if (beforeEntry) beforeEntry();
    return signals.stopRequested();
  };
  DiscSearchResult result;
  if (!stopped()) result = findDiscImages(discPlaces(hints), limits, stopped, nowSeconds);
  // A stopped search publishes nothing: its owner has moved on.
  if (signals.stopRequested()) return;
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.result = std::move(result);
  shared.fresh = true;
  wakeUi();
}

}  // namespace scf
