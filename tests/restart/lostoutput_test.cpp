// Outputs lost from the drive never lose a job: a master killed between a
// completion and the deletion of the outputs it freed resumes with the task
// done, and an input whose file is gone is made again by its producer.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "job/jobpaths.h"
#include "job/schedule.h"
#include "log/restart.h"
#include "platform/files.h"
#include "tests/restart/farmfixture.h"
#include "tests/restart/workingnode.h"
#include "tests/support/globalsguard.h"

namespace {

using namespace farmtest;
using jobwriter::Linear;

constexpr std::uint32_t kFrames = 3;

// Render frames, then per frame `steps` further Render steps each on the
// step before, then per frame a Net-to-Disk task that stores the last step's
// result off the farm (the goal, with an output of its own).
JobSpec ChainJob(int steps) {
  std::vector<ProcessSpec> processes{Proc(kFrames)};
  for (int n = 0; n < steps; ++n) {
    const auto producer = static_cast<std::uint16_t>(processes.size() - 1);
    processes.push_back(Proc(kFrames, ttRender, {Linear(producer, 1, 0, kFrames - 1)}));
  }
  const auto producer = static_cast<std::uint16_t>(processes.size() - 1);
  processes.push_back(Proc(kFrames, ttNetToDisk, {Linear(producer, 1, 0, kFrames - 1)}));
  return MakeJob(processes);
}

class LostOutputTest : public FarmFixture {
 protected:
  LostOutputTest() { bCanProcessJobs = 1; }

  // A poll cycle's node and scheduling steps; no clean-up, so a job that
  // completes stays to be looked at.
  void Cycle() {
    Nodes.SearchNewNodes();
    Nodes.ServiceNodes();
    scheduler.ScheduleTasks(Jobs, Nodes, ScheduleSettings{});
  }
  // Runs the node and the master until `done` holds; false when it never does.
  template <typename Done>
  bool RunUntil(Done done) {
    for (int n = 0; n < 400; ++n) {
      node.Step();
      Cycle();
      if (done()) return true;
    }
    return false;
  }
  // The one job of the farm, or null.
  static Job* TheJob() { return Jobs.lCount == 1 ? Jobs.GetPtr(0) : nullptr; }
  static bool Complete() { return TheJob() && TheJob()->State == jsComplete; }
  std::string OutputFile(const char* job, std::uint16_t process, std::uint32_t index) const {
    return dir.File(std::string(job) + "/" + ProcessDirName(process) + "/" + OutputDirName(1) + "/" +
                    OutputFileBase(index) + ".TGA");
  }
  // True when every goal frame of the job was stored off the farm.
  bool EveryFrameStored(const char* job) const {
    for (std::uint32_t frame = 0; frame < kFrames; ++frame)
      if (!std::filesystem::exists(node.StoredFrame(job, frame))) return false;
    return true;
  }

  testing_support::GlobalsGuard globals;
  Scheduler scheduler;
  testing_support::TempDir store;
  WorkingNode node{dir.Dir(), "FAST", store.path()};
};

// The master, run in a child process, is killed with SIGKILL right after it
// deleted its first output file: a completion has just freed it. The master
// started again from the files finds that completion, frees what it left on
// the drive, and the job completes.
TEST_F(LostOutputTest, MasterKilledWhileFreeingOutputsResumesWithTheCompletion) {
  WriteJob("COMP", ChainJob(0));
  dir.Write("JOBLIST.TXT", " 1 Jobs\r\nCOMP\r\n");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::SetFileRemovedHook([](const std::string&) { std::raise(SIGKILL); });
    RestartProcessing();
    node.Register();
    RunUntil([] { return false; });
    _exit(3);  // never killed: nothing was deleted
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  RestartProcessing();
  Job* job = TheJob();
  ASSERT_NE(job, nullptr);
  // Frame 0 was stored; its completion freed the render frame and its own
  // output, and both are gone though only one was deleted before the kill.
  EXPECT_EQ(job->_taskState(1, 0), tsDone);
  EXPECT_EQ(job->_taskState(0, 0), tsDone);
  EXPECT_FALSE(std::filesystem::exists(OutputFile("COMP", 0, 0)));
  EXPECT_FALSE(std::filesystem::exists(OutputFile("COMP", 1, 0)));

  node.Register();  // the node comes back to the new master
  ASSERT_TRUE(RunUntil(Complete));
  EXPECT_TRUE(EveryFrameStored("COMP"));
  EXPECT_EQ(node.framesNotFound, 0);
  EXPECT_TRUE(shell->errorLines.empty()) << ::testing::PrintToString(shell->errorLines);
}

// The composite of frame 0 is done and its file vanishes before the frame is
// stored. The storing task's "Frame not found" sends the composite back to
// the queue; the composite's own input was freed when it was done, so the
// search sends the render frame back too. Nothing is errored, and the log
// tells a restart that the storing task was given back, not failed.
TEST_F(LostOutputTest, InputWhoseFileIsGoneIsMadeAgainByItsProducers) {
  Job* job = AddJob("COMP", ChainJob(1));
  ASSERT_NE(job, nullptr);
  node.Register();
  ASSERT_TRUE(RunUntil([job] { return job->_taskState(1, 0) == tsDone; }));
  ASSERT_FALSE(std::filesystem::exists(OutputFile("COMP", 0, 0)));  // freed by the composite
  ASSERT_EQ(job->_taskState(2, 0), tsAssigned);
  platform::RemoveFile(OutputFile("COMP", 1, 0));

  ASSERT_TRUE(RunUntil(Complete));
  EXPECT_TRUE(EveryFrameStored("COMP"));
  EXPECT_EQ(node.framesNotFound, 1);
  EXPECT_EQ(job->lErrors(), 0u);
  EXPECT_EQ(job->GetFramesRendered(), 2 * kFrames);
  EXPECT_EQ(shell->ErrorTexts(),
            (std::vector<std::string>{"Output of process 1 task 0 of job <COMP> is gone; the task is queued again",
                                      "Output of process 0 task 0 of job <COMP> is gone; the task is queued again"}));
  EXPECT_NE(LogText("COMP").find(Rec('E', 0, 2, "FAST", tecUserCancel)), std::string::npos);
}

// "Frame not found" with every input on the drive is the node's own failure:
// the task is errored as for any other code, and nothing else runs again.
TEST_F(LostOutputTest, FrameNotFoundWithEveryInputThereErrorsTheTask) {
  Job* job = AddJob("COMP", ChainJob(0));
  ASSERT_NE(job, nullptr);
  node.failOnce = Task{1, 0};
  node.Register();
  ASSERT_TRUE(RunUntil([job] { return job->_taskState(1, 0) == tsErrored; }));
  EXPECT_EQ(job->lErrors(), 1u);
  EXPECT_EQ(job->_taskState(0, 0), tsDone);
  EXPECT_NE(LogText("COMP").find(Rec('E', 0, 1, "FAST", tecFrameNotFound)), std::string::npos);
  EXPECT_TRUE(shell->errorLines.empty()) << ::testing::PrintToString(shell->errorLines);
}

// A node that reports a frame done without writing it makes the frame's
// file go missing every time: the producer is made again a bounded number
// of times, then the consumer's "Frame not found" errors it, and the job
// ends instead of running the pair for ever.
TEST_F(LostOutputTest, AnOutputNeverWrittenIsMadeAgainOnlyAFewTimes) {
  Job* job = AddJob("COMP", ChainJob(0));
  ASSERT_NE(job, nullptr);
  node.neverWrites = Task{0, 0};
  node.Register();
  ASSERT_TRUE(RunUntil([job] { return job->_taskState(1, 0) == tsErrored; }));
  EXPECT_EQ(job->lErrors(), 1u);
  EXPECT_EQ(node.framesNotFound, Job::kLostOutputRequeues + 1);
  std::vector<std::string> expected(Job::kLostOutputRequeues,
                                    "Output of process 0 task 0 of job <COMP> is gone; the task is queued again");
  expected.push_back("Output of process 0 task 0 of job <COMP> was gone 3 times: it is not made again, and the "
                     "task that needs it errors");
  EXPECT_EQ(shell->ErrorTexts(), expected);
  EXPECT_NE(LogText("COMP").find(Rec('E', 0, 1, "FAST", tecFrameNotFound)), std::string::npos);
}

}  // namespace
