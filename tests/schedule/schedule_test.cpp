// Which task each idle node gets, and the task states the search changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "job/schedule.h"
#include "platform/files.h"
#include "tests/schedule/farm.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace schedtest {
namespace {

using jobwriter::IndexTable;
using jobwriter::Linear;

NodeSpec NodeOf(const char* name, std::uint32_t caps = 1, std::uint16_t ram = 16, std::uint16_t vm = 32) {
  NodeSpec node;
  node.name = name;
  node.caps = caps;
  node.ram = ram;
  node.virtMem = vm;
  return node;
}

// A job of one process of `type` with frames 0..last, all of them the goal.
JobEntry Simple(const char* name, std::uint32_t type = ttRender, std::uint16_t minVM = 0,
                std::uint32_t last = 0, std::string reqNode = {}) {
  // The memory need belongs to the job rather than its process, so it goes to GoalJob.
  return JobEntry{name, GoalJob(0, {Process(0, last, type, {}, std::move(reqNode))}, minVM)};
}

// Takes the entry by value and returns it changed, so it can wrap Simple inside a row's
// initializer list.
JobEntry WithState(JobEntry job, JobState state, bool remove = false) {
  job.state = state;
  job.remove = remove;
  return job;
}

// Gives each test a directory, a fake shell and clock, one farm and one scheduler. Members are
// destroyed in reverse order, so the farm puts the shared directory back while the temporary
// directory, shell and clock still exist. A test that builds a farm elsewhere has to reset it
// before that directory goes.
class ScheduleTest : public ::testing::Test {
 protected:
  Farm& Build(const FarmSpec& spec) {
    farm = std::make_unique<Farm>(dir.Dir(), spec);
    // A failed load is reported but doesn't end the test, since this function has to return a
    // farm.
    EXPECT_TRUE(farm->ok()) << farm->error;
    return *farm;
  }
  // One scheduling step; 1 when it asks for the next cycle's step.
  int Step() { return scheduler.ScheduleTasks(farm->jobs, farm->nodes, settings); }
  // What node n was given: "JOB p:i", or empty.
  std::string Holds(std::size_t n) {
    const Node* node = farm->node(n);
    // Checked first because pJob is only followed for a node that has a task.
    if (!node->bHasTask) return {};
    return std::string(node->pJob->szName) + " " + std::to_string(node->task.wProcess) + ":" +
           std::to_string(node->task.lIndex);
  }
  std::vector<std::string> AllHeld() {
    std::vector<std::string> held;
    // Idle nodes add an empty string, so expected lists need one entry per node, in container
    // order.
    for (std::size_t n = 0; n < static_cast<std::size_t>(farm->nodes.lCount); ++n) held.push_back(Holds(n));
    return held;
  }

  testing_support::TempDir dir;
  testing_support::ScopedShell shell;
  testing_support::ScopedFakeClock clock;
  std::unique_ptr<Farm> farm;
  ScheduleSettings settings;
  Scheduler scheduler;
};

TEST_F(ScheduleTest, EachIdleNodeGetsTheBestTaskItMayTake) {
  // Doubled, 4 RAM is 8, below the 16 that job A needs, so the outcome by capabilities rests on
  // the margin alone: 8 + 4 is below 16 and B wins, 12 + 4 is not and A stays.
  NodeSpec smallRam = NodeOf("N1", 1, 4, 32);
  // In the memory row, N1 has 8 against the 9 that R needs and N2 can't render, so they take the
  // two movie tasks. N3 has exactly 9 and gets R 0:0. R 0:1 is still free, but N4 is short of
  // memory and N5 lacks the render bit, so both stay idle.
  const struct Row {
    const char* what;
    std::vector<JobEntry> jobs;
    std::vector<NodeSpec> nodes;
    std::int16_t jobOrder;
    std::vector<std::string> held;
  } rows[] = {
      {"a Net-to-Disk task outranks an earlier job's Render task",
       {Simple("R"), Simple("D", ttNetToDisk)}, {NodeOf("N1")}, 0, {"D 0:0"}},
      {"by job order the first render job wins", {Simple("A", ttRender, 16), Simple("B", ttRender, 8)},
       {smallRam}, 1, {"A 0:0"}},
      {"by capabilities a node with little RAM takes a job needing 8 MB less",
       {Simple("A", ttRender, 16), Simple("B", ttRender, 8)}, {smallRam}, 0, {"B 0:0"}},
      {"a job needing only 4 MB less does not replace the first",
       {Simple("A", ttRender, 16), Simple("B", ttRender, 12)}, {smallRam}, 0, {"A 0:0"}},
      {"Render tasks need the render bit and the job's memory; other types do not",
       {Simple("R", ttRender, 9, 1), Simple("M", ttNetToMovie, 0, 1)},
       {NodeOf("N1", 1, 16, 8), NodeOf("N2", 0), NodeOf("N3", 1, 16, 9), NodeOf("N4", 1, 16, 8), NodeOf("N5", 0)},
       0, {"M 0:0", "M 0:1", "R 0:0", "", ""}},
      {"a required node is matched without regard to case and in full",
       {Simple("J", ttRender, 0, 0, "NODE1")}, {NodeOf("NODE2"), NodeOf("NODE10"), NodeOf("node1")}, 0,
       {"", "", "J 0:0"}},
      {"a task of type 0 is never handed out and blocks nothing",
       {Simple("Z", 0), Simple("Y", 0x10000), Simple("R")}, {NodeOf("N1"), NodeOf("N2")}, 0, {"R 0:0", ""}},
      {"stopped, complete, errored and removed jobs offer nothing",
       {WithState(Simple("S"), jsStopped), WithState(Simple("C"), jsComplete), WithState(Simple("E"), jsErrored),
        WithState(Simple("X"), jsWaiting, true), WithState(Simple("P"), jsProcessing)},
       {NodeOf("N1"), NodeOf("N2")}, 0, {"P 0:0", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new directory for each row keeps the job and packet files of earlier rows out of this one.
    testing_support::TempDir fresh;
    farm = std::make_unique<Farm>(fresh.Dir(), FarmSpec{row.jobs, row.nodes, {}});
    ASSERT_TRUE(farm->ok()) << farm->error;
    settings.bJobOrder = row.jobOrder;
    // The same scheduler serves every row, so it also has to cope with the farm being replaced
    // between steps.
    Step();
    EXPECT_EQ(AllHeld(), row.held);
    // The farm has to go before the next row assigns a new one. Otherwise the new farm would be
    // built first, and the old one's destructor would then switch the shared directory away from
    // it. It also has to go before fresh does.
    farm.reset();
  }
}

TEST_F(ScheduleTest, NothingIsHandedOutWhileProcessingIsOff) {
  Build({{Simple("R", ttRender, 0, 3)}, {NodeOf("N1"), NodeOf("N2")}, {}});
  settings.bCanProcessJobs = 0;
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(AllHeld(), (std::vector<std::string>{"", ""}));
  // The task is ready and both nodes could take it, so only the setting holds it back; its state
  // must be untouched too.
  EXPECT_EQ(farm->job(0)->_taskState(0, 0), tsWaiting);
}

TEST_F(ScheduleTest, NodesTakeDistinctTasksInTheirOrder) {
  // Process 1 frame i needs frames i and i+1 of process 0: the walk reaches
  // most render frames along two paths.
  Build({{JobEntry{"J", GoalJob(1, {Process(0, 3), Process(0, 2, ttRender, {Linear(0, 1, 0, 2), Linear(0, 1, 0, 2, 1, 1)})})}},
         {NodeOf("N1"), NodeOf("N2"), NodeOf("N3"), NodeOf("N4"), NodeOf("N5")},
         {}});
  Step();
  // Frames 1 and 2 are each needed by two goals but must be handed out once. That leaves four
  // tasks for five nodes, and N5 stays idle because the goals still wait for their inputs.
  EXPECT_EQ(AllHeld(), (std::vector<std::string>{"J 0:0", "J 0:1", "J 0:2", "J 0:3", ""}));
}

TEST_F(ScheduleTest, ATaskThatCannotBeSentGoesToTheNextNode) {
  Build({{Simple("R", ttRender, 0, 0)}, {NodeOf("N1"), NodeOf("N2")}, {}});
  // Done after Build, because the farm's constructor creates the file. Without it the send to N1
  // fails.
  platform::RemoveFile(dir.File("N1.IN"));
  Step();
  // The failed send must leave the task free within the same step, so that N2 gets it.
  EXPECT_EQ(AllHeld(), (std::vector<std::string>{"", "R 0:0"}));
  EXPECT_TRUE(shell->HasError(269));
}

TEST_F(ScheduleTest, DoneProducerWhoseOutputIsGoneRunsAgain) {
  Build({{JobEntry{"D", GoalJob(1, {Process(0, 0), Process(0, 0, ttRender, {Linear(0, 1, 0, 0)})})}},
         {NodeOf("N1")},
         {{0, 0, 0, 0, tsAssigned}}});
  Job& job = *farm->job(0);
  Task producer{0, 0};
  // Completing the task through TaskDone, rather than setting tsDone in the description, gives the
  // counts a completion for the search to take back.
  job.TaskDone(producer, 0);  // done and counted; then its output is lost
  job._outputState(0, 1, 0, osMissing);
  Step();
  EXPECT_EQ(AllHeld(), (std::vector<std::string>{"D 0:0"}));
  // The consumer keeps waiting, since its input has to be made again first.
  EXPECT_EQ(job._taskState(1, 0), tsWaiting);
  // Queueing the task again undoes its completion without counting an error.
  EXPECT_EQ(job.Counts()[crRender].lDone, 0u);
  EXPECT_EQ(job.lErrors(), 0u);
  EXPECT_EQ(shell->ErrorTexts(),
            std::vector<std::string>{"Output of process 0 task 0 of job <D> is gone; the task is queued again"});
}

TEST_F(ScheduleTest, NullTaskIsCompletedBySearchAndAsksForTheNextStep) {
  // Render frame 0 is done; the null task after it is ready; the goal renders
  // from the null task's output.
  const JobEntry job{"J", GoalJob(2, {Process(0, 0), Process(0, 0, ttNull, {Linear(0, 1, 0, 0)}),
                                      Process(0, 0, ttRender, {Linear(1, 1, 0, 0)})})};
  const std::vector<StateSpec> done{{0, 0, 0, 0, tsDone}, {0, 0, 0, 1, osAvailable}};
  Build({{job}, {NodeOf("N1")}, done});
  // The goal was found not ready before the search completed the null task under it, so N1 gets
  // nothing now and the return value asks for another step.
  EXPECT_EQ(Step(), 1);
  Job& j = *farm->job(0);
  EXPECT_EQ(j._taskState(1, 0), tsDone);
  EXPECT_EQ(j._outputState(1, 1, 0), osAvailable);
  EXPECT_EQ(Holds(0), "");
  EXPECT_EQ(dir.Read("N1.IN"), "");  // no packet for the null task
  // The next step gives the goal to the idle node, and asks for no other.
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(Holds(0), "J 2:0");

  // With a second idle node, the same step searches again and finds it.
  farm.reset();
  testing_support::TempDir fresh;
  farm = std::make_unique<Farm>(fresh.Dir(), FarmSpec{{job}, {NodeOf("N1"), NodeOf("N2")}, done});
  Step();
  // N1's search completes the null task and finds nothing else; by N2's turn in the same step the
  // goal is ready.
  EXPECT_EQ(AllHeld(), (std::vector<std::string>{"", "J 2:0"}));
  // fresh is local and goes at the end of the test body, before the fixture's members, so the farm
  // is released here.
  farm.reset();
}

}  // namespace
}  // namespace schedtest
