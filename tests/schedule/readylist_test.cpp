// The ready lists kept between steps against the literal search: one farm
// built twice, one step, then one kind of change done to both copies and
// further steps, each compared. Changes that leave the shape of a job's walk
// alone must be taken in without walking any job again; the others must
// walk again and still choose what the literal search does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "job/jobmove.h"
#include "job/schedule.h"
#include "tests/schedule/farm.h"
#include "tests/schedule/oracle.h"
#include "tests/support/globalsguard.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace schedtest {
namespace {

using jobwriter::Linear;

NodeSpec NodeOf(const char* name, std::uint32_t caps = 1) {
  NodeSpec node;
  node.name = name;
  node.caps = caps;
  return node;
}

// A: frames 0..3 rendered, then written to disk (the goal). B: frames 0..3
// rendered, passed through a null task, rendered again (the goal); frame 2
// is rendered already, frames 0 and 1 and the goal of frame 3 are under way
// on nodes of an earlier run. C: two frames only N4 may render. N3 does not
// render.
FarmSpec BaseFarm() {
  FarmSpec spec;
  spec.jobs.push_back({"A", GoalJob(1, {Process(0, 3), Process(0, 3, ttNetToDisk, {Linear(0, 1, 0, 3)})})});
  spec.jobs.push_back({"B", GoalJob(2, {Process(0, 3), Process(0, 3, ttNull, {Linear(0, 1, 0, 3)}),
                                        Process(0, 3, ttRender, {Linear(1, 1, 0, 3)})})});
  spec.jobs.push_back({"C", GoalJob(0, {Process(0, 1, ttRender, {}, "N4")})});
  spec.states = {{1, 0, 2, 0, tsDone}, {1, 0, 2, 1, osAvailable}, {1, 0, 0, 0, tsAssigned}, {1, 0, 1, 0, tsAssigned},
                 {1, 2, 3, 0, tsAssigned}};
  spec.nodes = {NodeOf("N1"), NodeOf("N2"), NodeOf("N3", 0)};
  return spec;
}

// A: frames 0..1 rendered, then written to disk by N9 only, which is not
// there; frame 1 is rendered and its disk write under way on a node of an
// earlier run. N1 renders.
FarmSpec AbsentWriterFarm() {
  FarmSpec spec;
  spec.jobs.push_back(
      {"A", GoalJob(1, {Process(0, 1), Process(0, 1, ttNetToDisk, {Linear(0, 1, 0, 1)}, "N9")})});
  spec.states = {{0, 0, 1, 0, tsDone}, {0, 0, 1, 1, osAvailable}, {0, 1, 1, 0, tsAssigned}};
  spec.nodes = {NodeOf("N1")};
  return spec;
}

// Node n ends its task: done with code -1, else given back with `code`.
void Finish(Farm& farm, std::size_t n, int code) {
  Node& node = *farm.node(n);
  if (node.bState != PROCESSING) return;
  if (code < 0) {
    node.TaskComplete(1);
  } else {
    node.AbortTask(static_cast<unsigned short>(code));
  }
  node.bState = ACTIVE;
}

class ReadyListTest : public ::testing::Test {
 protected:
  testing_support::ScopedShell shell;
  testing_support::ScopedFakeClock clock;
  testing_support::GlobalsGuard globals;
};

TEST_F(ReadyListTest, ChangesBetweenStepsChooseWhatTheLiteralSearchDoes) {
  using Change = std::function<void(Farm&)>;
  const struct Row {
    const char* what;
    std::vector<Change> changes;  // one step after each
    bool walksAgain;
    std::int16_t jobOrder = 0;
    FarmSpec (*farm)() = BaseFarm;
  } rows[] = {
      {"a completion makes its consumer ready", {[](Farm& f) { Finish(f, 0, -1); }}, false},
      {"a task under way errors", {[](Farm& f) { Finish(f, 0, 20); }}, false},
      {"a task given back is offered again", {[](Farm& f) { Finish(f, 0, 7); }}, false},
      {"a node gives back a type it can't do", {[](Farm& f) { Finish(f, 1, 2); }}, false},
      {"an error is retried on another node first",
       {[](Farm& f) { WinApp::wRetries = 2; Finish(f, 0, 28); }, [](Farm& f) { Finish(f, 1, 28); }}, false},
      {"a node is barred after an error", {[](Farm& f) { WinApp::wNodeFailLimit = 1; Finish(f, 1, 28); }}, false},
      {"the job order changes",
       {[](Farm& f) { MoveJobRow(f.jobs, 1, 0); Finish(f, 0, 7); Finish(f, 1, -1); }}, false},
      {"the job order setting changes", {[](Farm& f) { Finish(f, 0, 7); Finish(f, 1, 7); }}, false, 1},
      {"a job is marked for removal", {[](Farm& f) { f.job(0)->MarkForRemoval(); Finish(f, 0, -1); }}, false},
      {"a job leaves the list",
       {[](Farm& f) {
         Job* job = f.job(2);
         f.jobs.Remove(job);
         delete job;
       }}, false},
      {"a job is stopped and restarted",
       {[](Farm& f) { f.job(0)->Stop(); Finish(f, 0, -1); }, [](Farm& f) { f.job(0)->Restart(); }}, false},
      {"the required node comes", {[](Farm& f) { f.nodes.Append(new Node("N4")); f.TakePackets(); }}, false},
      {"a node leaves and comes back",
       {[](Farm& f) { Finish(f, 0, 7); f.node(0)->bState = INACTIVE; }, [](Farm& f) { f.node(0)->bState = ACTIVE; }},
       false},
      {"a task under way before the last walk comes back",
       {[](Farm& f) { Task t{0, 0}; f.job(1)->TaskDone(t, 7); }}, false},
      {"a task under way before the last walk comes back, then its input vanishes",
       {[](Farm& f) { Task t{1, 1}; f.job(0)->TaskDone(t, 7); Finish(f, 0, 7); },
        [](Farm& f) { f.job(0)->_outputState(0, 1, 1, osMissing); Finish(f, 0, 7); }}, true, 0, AbsentWriterFarm},
      {"a task under way before the last walk comes back and waits for its inputs",
       {[](Farm& f) { Task t{2, 3}; f.job(1)->TaskDone(t, 7); }}, true},
      {"a task under way before the last walk completes and makes a null task ready",
       {[](Farm& f) { Task t{0, 1}; f.job(1)->TaskDone(t, 0); }}, true},
      {"an output vanishes under a ready consumer", {[](Farm& f) { f.job(1)->_outputState(1, 1, 2, osMissing); }},
       true},
      {"a waiting task's output turns up", {[](Farm& f) { f.job(0)->_outputState(0, 1, 3, osAvailable); }}, true},
      {"a task the walk looked through errors", {[](Farm& f) { f.job(0)->_taskState(1, 2, tsErrored); }}, true},
      {"a task under way gets its output and comes back",
       {[](Farm& f) { f.job(0)->_outputState(0, 1, 0, osAvailable); }, [](Farm& f) { Finish(f, 0, 7); }}, true},
      {"a ready task's producer errors and its output is gone",
       {[](Farm& f) { f.job(1)->_taskState(1, 2, tsErrored); f.job(1)->_outputState(1, 1, 2, osMissing); }}, true},
      {"a ready task's producer is set waiting again", {[](Farm& f) { f.job(1)->_taskState(1, 2, tsWaiting); }},
       true},
      {"the operator requeues the errors",
       {[](Farm& f) { Finish(f, 0, 20); }, [](Farm& f) { f.job(0)->RequeueErrors(); }}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WinApp::wRetries = 0;
    WinApp::wNodeFailLimit = 0;
    testing_support::TempDir dirLiteral, dirFast;
    Farm literal(dirLiteral.Dir(), row.farm());
    Farm fast(dirFast.Dir(), row.farm());
    ASSERT_TRUE(literal.ok() && fast.ok());
    Scheduler scheduler;
    ScheduleSettings settings;
    const auto step = [&] {
      literal.Enter();
      const int literalNext = oracle::ScheduleTasks(literal.jobs, literal.nodes, settings);
      fast.Enter();
      EXPECT_EQ(scheduler.ScheduleTasks(fast.jobs, fast.nodes, settings), literalNext);
      EXPECT_EQ(Difference(literal, fast), "");
    };
    step();
    const std::uint64_t walks = scheduler.JobWalks();
    settings.bJobOrder = row.jobOrder;
    for (const Change& change : row.changes) {
      literal.Enter();
      literal.TakePackets();
      change(literal);
      fast.Enter();
      fast.TakePackets();
      change(fast);
      step();
    }
    const bool walked = scheduler.JobWalks() != walks;
    // The farm goes on to its end with every node completing its task.
    for (int more = 0; more < 6 && !HasFailure(); ++more) {
      for (Farm* farm : {&literal, &fast}) {
        farm->Enter();
        farm->TakePackets();
        for (std::size_t n = 0; n < static_cast<std::size_t>(farm->nodes.lCount); ++n) Finish(*farm, n, -1);
      }
      step();
    }
    EXPECT_EQ(walked, row.walksAgain);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace schedtest
