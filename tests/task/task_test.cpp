/*
 * Checks the task life cycle through ScriptedTask, a subclass whose onPoll and onStop follow
 * fields each test sets before calling the base class. start enters running; poll hands the turn
 * to onPoll only while the work is live and returns true once, on the call where an end or failure
 * happened; stop calls onStop once and leaves the task stopping, cancelled or still running
 * according to its answer. The failure and the progress stay readable after the end, and the next
 * start clears them.
 */
#include "task/task.h"

#include <gtest/gtest.h>

#include <string>

namespace scf {
namespace {

// A task whose work is a script of what its poll and stop do: enough to walk every state.
class ScriptedTask : public Task {
 public:
  enum class Poll { keepRunning, succeed, fail, cancel };
  Poll nextPoll = Poll::keepRunning;
  bool stoppable = true;
  bool endsAtStop = false;  // a stop that ends the work at once, as a killed check does
  // Counts of calls that reach the hooks; the tests use them to show the base class never calls
  // onStop or onPoll on an idle or ended task.
  int stops = 0;
  int polls = 0;

  void start() { begin(); }
  // Fails without calling begin, so the task goes from idle straight to failed with the stage
  // "start" and its work is never polled.
  void startAndFail(const std::string& why) { fail({"start", literal(why)}); }
  void count(std::uint64_t done, std::uint64_t total, const std::string& stage) {
    // Writes into the progress the base class keeps, so tests can check what survives a failure
    // and what a new start clears.
    progressToFill() = {done, total, stage};
  }

 private:
  // Returning false makes the stop unhonoured and the task stays running; calling end here makes
  // the stop itself the end, so no later poll reports one.
  bool onStop(double /*now*/) override {
    ++stops;
    if (!stoppable) return false;
    if (endsAtStop) end(TaskState::cancelled);
    return true;
  }
  void onPoll(double /*now*/) override {
    ++polls;
    switch (nextPoll) {
      case Poll::keepRunning:
        return;
      case Poll::succeed:
        end(TaskState::succeeded);
        return;
      case Poll::fail:
        fail({"compile", literal("no space left")});
        return;
      case Poll::cancel:
        end(TaskState::cancelled);
        return;
    }
  }
};

TEST(Task, IdleUntilStartedAndNothingHappensToIt) {
  ScriptedTask task;
  EXPECT_EQ(task.state(), TaskState::idle);
  EXPECT_FALSE(task.running());
  task.stop(1);
  // Polling an idle task reports no end, and polls staying 0 shows onPoll was never reached.
  EXPECT_FALSE(task.poll(1));
  EXPECT_EQ(task.stops, 0);
  EXPECT_EQ(task.polls, 0);
  EXPECT_EQ(task.state(), TaskState::idle);
}

TEST(Task, EachEndIsReportedOnceByThePollThatSawIt) {
  struct Case {
    const char* name;
    ScriptedTask::Poll poll;
    TaskState end;
  };
  const Case cases[] = {
      {"success", ScriptedTask::Poll::succeed, TaskState::succeeded},
      {"failure", ScriptedTask::Poll::fail, TaskState::failed},
      {"cancel", ScriptedTask::Poll::cancel, TaskState::cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTask task;
    task.start();
    EXPECT_EQ(task.state(), TaskState::running);
    EXPECT_FALSE(task.poll(1)) << "still at work";
    task.nextPoll = c.poll;
    // Only the poll on which onPoll calls end or fail returns true; the earlier poll at time 1
    // returned false.
    EXPECT_TRUE(task.poll(2));
    EXPECT_EQ(task.state(), c.end);
    EXPECT_FALSE(task.running());
    // The end was already reported at time 2, so this poll returns false and polls stays at 2.
    EXPECT_FALSE(task.poll(3)) << "an end is reported once";
    EXPECT_EQ(task.polls, 2) << "an ended task's work is not polled";
  }
}

TEST(Task, AFailureIsKeptAsDataUntilTheNextStart) {
  ScriptedTask task;
  task.start();
  task.count(3, 9, "compile");
  task.nextPoll = ScriptedTask::Poll::fail;
  ASSERT_TRUE(task.poll(1));
  EXPECT_EQ(task.failure().stage, "compile");
  EXPECT_EQ(say(task.failure().reason), "no space left");
  // Progress is not reset by the failure: done is still 3 of 9, which the screens can show as the
  // point of failure.
  EXPECT_EQ(task.progress().done, 3u) << "the progress shows where it failed";

  // A second start on the failed task clears the reason, total and stage.
  task.start();
  EXPECT_EQ(task.state(), TaskState::running);
  EXPECT_EQ(say(task.failure().reason), "");
  EXPECT_EQ(task.progress().total, 0u);
  EXPECT_EQ(task.progress().stage, "");
}

TEST(Task, AStartThatFailsIsAFailedTaskThatNeverRan) {
  ScriptedTask task;
  task.startAndFail("python is missing");
  EXPECT_EQ(task.state(), TaskState::failed);
  EXPECT_FALSE(task.running());
  EXPECT_EQ(say(task.failure().reason), "python is missing");
  EXPECT_FALSE(task.poll(1));
  EXPECT_EQ(task.polls, 0);
}

TEST(Task, AHonouredStopIsStoppingUntilTheWorkHasEnded) {
  ScriptedTask task;
  task.start();
  task.stop(1);
  EXPECT_EQ(task.state(), TaskState::stopping);
  EXPECT_TRUE(task.running()) << "its work has not ended yet";
  // The task is already stopping, so this stop does not reach onStop again.
  task.stop(2);
  EXPECT_EQ(task.stops, 1) << "a second stop asks nothing more";
  EXPECT_FALSE(task.poll(3));
  task.nextPoll = ScriptedTask::Poll::cancel;
  EXPECT_TRUE(task.poll(4));
  EXPECT_EQ(task.state(), TaskState::cancelled);
}

TEST(Task, AStopThatEndsTheWorkAtOnceIsAnEndAlready) {
  ScriptedTask task;
  task.endsAtStop = true;
  task.start();
  task.stop(1);
  EXPECT_EQ(task.state(), TaskState::cancelled);
  // The end happened inside stop, not inside a poll, so this poll has no end to report.
  EXPECT_FALSE(task.poll(2)) << "nothing is left to end";
}

TEST(Task, AStopItCannotHonourLeavesItRunning) {
  ScriptedTask task;
  task.stoppable = false;
  task.start();
  task.stop(1);
  EXPECT_EQ(task.state(), TaskState::running);
  task.nextPoll = ScriptedTask::Poll::succeed;
  EXPECT_TRUE(task.poll(2));
  EXPECT_EQ(task.state(), TaskState::succeeded);
}

}  // namespace
}  // namespace scf
