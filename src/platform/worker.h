#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace scf {

// One background thread and what every worker of the launcher shares with its owner: a wake-up,
// a request to stop, and the news that it has ended. The owner ends it within a bound, so a
// worker stuck in a call to a hung drive or a slow network never holds the launcher: it is left
// to end alone, and its function must then own (through the shared_ptr copies it captured)
// everything it touches, unless its owner ends it with join().
class Worker {
 public:
  // What the running function sees of its owner's requests. The thread holds its own share, so
  // a worker left to end alone still has it.
  class Signals {
   public:
    // Waits until woken or asked to stop. True when woken (the wake is taken), false when asked
    // to stop: the function then ends.
    bool waitForWake();
    // The same, waiting at most limit; true also when the limit passed without a wake.
    bool waitForWake(std::chrono::duration<double> limit);
    // True once the owner has asked the worker to stop; cheap enough to ask between two steps.
    bool stopRequested() const;

   private:
    friend class Worker;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool woken_ = false;  // a wake not yet taken: one given while the worker is busy is kept
    bool stop_ = false;
    bool ended_ = false;  // the function has returned
  };
  // The worker's function; it returns when it is done or asked to stop.
  using Body = std::function<void(Signals&)>;

  Worker();
  // Never waits: a thread still held is asked to stop and, unless it has ended already, left to
  // end alone. An owner that must wait calls stop() or join() first.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs body on a new thread. A thread from before must have been stopped or joined; a wake
  // given before this run's start is kept for it. Throws std::system_error when the system
  // refuses a thread.
  void start(Body body);
  // Wakes the worker: its next wait returns at once.
  void wake();
  // Asks the worker to stop and waits at most limit for it to end: joined when it ended (true),
  // left to end alone when not (false). True when no thread is held.
  bool stop(std::chrono::milliseconds limit);
  // Waits for the function to return however long it takes, without asking it to stop: for a
  // worker that is known to end soon, or that writes into its owner's own memory.
  void join();
  // True while a thread is held: from start() until stop() or join().
  bool started() const { return thread_.joinable(); }
  // True while the held thread's function runs and has not been asked to stop.
  bool running() const;

 private:
  std::shared_ptr<Signals> signals_;
  std::thread thread_;
};

}  // namespace scf
