// Loading a job file into a task graph: directories, counts, accessors, the
// bounds, and the refusal of unusable and hostile job files.
#include <gtest/gtest.h>

#include "job/jobpaths.h"
#include "tests/job/jobfixture.h"

namespace jobtest {
namespace {

class JobLoadTest : public JobFixture {};

TEST_F(JobLoadTest, LoadCreatesTheDirectoriesAndTheLogAndReusesThemLater) {
  // The goal sits in process 2 and no process has inputs, so nothing asks for processes 0 and 1.
  // Their directories are expected all the same: a load makes one for each process and for each of
  // its outputs, numbered from 1.
  JobSpec spec = Goal(2, 0, 0, 1, {Proc(0, 0), Proc(0, 0, 2), Proc(0, 0)});
  spec.submitter = "alice";
  spec.minVM = 12;
  auto job = Load(spec);
  EXPECT_EQ(job->State, jsWaiting);
  EXPECT_STREQ(job->szSubmitter, "ALICE");
  EXPECT_EQ(job->minVM, 12);
  EXPECT_EQ(job->wProcesses, 3);
  for (const char* sub : {"PROC0", "PROC1", "PROC1/OUTPUT1", "PROC1/OUTPUT2", "PROC2",
                          "PROC0/OUTPUT1", "PROC2/OUTPUT1"}) {
    EXPECT_TRUE(platform::IsDirectory(dir.File(std::string("JOB1/") + sub))) << sub;
  }
  EXPECT_TRUE(platform::FileExists(dir.File("JOB1/JOB1.LOG")));

  // A restarted master loads the same job again over its directories.
  Job again("job1");
  // The name differs only in case from the directory on disk, so this also shows that JOB1 is
  // found as it is spelt there and that existing directories and an existing log are no error.
  EXPECT_EQ(again.LoadJobRec(), 0);
  EXPECT_TRUE(shell->errorLines.empty());
  // A Job object loads once. The second call on the same object is refused with 263, whereas a new
  // object may load the same job again.
  EXPECT_EQ(again.LoadJobRec(), -1);
  EXPECT_TRUE(shell->HasError(263));
}

// Nothing is written to disk here. The submitter, state and goal step checked below are what the
// constructor leaves before a load.
TEST_F(JobLoadTest, NameIsCutToEightCharacters) {
  Job job("ABCDEFGHIJKL");
  EXPECT_STREQ(job.szName, "ABCDEFGH");
  EXPECT_STREQ(job.szSubmitter, "SOMEONE");
  EXPECT_EQ(job.State, jsUnknown);
  EXPECT_EQ(job.lGoalStep, 1u);
}

// A job file that must be refused, the message expected and why.
struct Refusal {
  const char* what;
  JobSpec spec;
  int message;
};

// An input record of kind 0 names no producer. Rows can repeat it thousands of times to reach the
// count and memory bounds without tripping the checks on producers, and the limit test below loads
// 6553 of them.
InputSpec NoReference() {
  InputSpec in;
  in.kind = 0;
  return in;
}

// The messages fall into groups: 266 for the goal, 291 for sizes, 265 for inputs and cycles. In
// the wrapping row the walk goes 0xFFFFFFF0, F4, F8, FC and then back to 0, so a 32-bit index
// would never pass the last one. The memory row multiplies 65535 tasks by 600 inputs, about 39
// million records, though each count alone is within its bound. The directory row adds 3 process
// directories to twice 65535 output directories, 131073 in all.
std::vector<Refusal> Refusals() {
  // A cycle is refused even where the goal does not reach it. In the two-process row the goal,
  // task 0 of process 0, takes task 0 of process 1, which takes nothing. The loop is between the
  // two tasks 1, because the second input applies to index 1 only. In the last row the table {1,
  // 0} makes tasks 0 and 1 of process 1 take from each other.
  return {
      {"goal step 0", Goal(0, 0, 9, 0, {Proc(0, 9)}), 266},
      {"goal walk wraps past 2^32-1", Goal(0, 0xFFFFFFF0u, 0xFFFFFFFFu, 4, {Proc(0xFFFFFFF0u, 0xFFFFFFFFu)}), 266},
      {"goal over the whole index range", Goal(0, 0, 0xFFFFFFFFu, 1, {Proc(0, 9)}), 266},
      {"last goal index below the first", Goal(0, 5, 4, 1, {Proc(0, 9)}), 266},
      {"goal process does not exist", Goal(1, 0, 0, 1, {Proc(0, 9)}), 266},
      {"job without processes", Goal(0, 0, 0, 1, {}), 266},
      {"goal index outside the process", Goal(0, 5, 10, 5, {Proc(0, 9)}), 266},
      {"process last index below its first", Goal(0, 0, 0, 1, {Proc(0, 0), Proc(5, 4)}), 291},
      {"process over the whole index range", Goal(0, 0, 0, 1, {Proc(0, 0), Proc(0, 0xFFFFFFFFu)}), 291},
      {"65536 indexes", Goal(0, 0, 0, 1, {Proc(0, 65535)}), 291},
      {"6554 inputs", Goal(0, 0, 0, 1, {Proc(0, 0, 1, ttRender, std::vector<InputSpec>(6554, NoReference()))}), 291},
      // A few hundred bytes of file asking for 39 million input records.
      {"more records than memory allows", Goal(0, 0, 0, 1, {Proc(0, 65534, 1, ttRender, std::vector<InputSpec>(600, NoReference()))}), 291},
      // Two processes of 65535 outputs and a third: 131073 directories.
      {"more directories than a load may make", Goal(0, 0, 0, 1, {Proc(0, 0, 65535), Proc(0, 0, 65535), Proc(0, 0, 0)}), 291},
      {"input names a process that does not exist", Goal(0, 0, 0, 1, {Proc(0, 0, 1, ttRender, {Linear(3, 1, 0, 0)})}), 265},
      {"input names an index outside the producer",
       Goal(1, 0, 9, 1, {Proc(0, 8), Proc(0, 9, 1, ttRender, {Linear(0, 1, 0, 9)})}), 265},
      {"input names an output its producer does not have",
       Goal(1, 0, 9, 1, {Proc(0, 9, 1), Proc(0, 9, 1, ttRender, {Linear(0, 2, 0, 9)})}), 265},
      {"task consumes its own output", Goal(0, 0, 0, 1, {Proc(0, 0, 1, ttRender, {Linear(0, 1, 0, 0)})}), 265},
      {"cycle through two processes",
       Goal(0, 0, 0, 1, {Proc(0, 1, 1, ttRender, {Linear(1, 1, 0, 1)}), Proc(0, 1, 1, ttRender, {Linear(0, 1, 1, 1)})}), 265},
      {"cycle within a process, after a process it takes from",
       Goal(1, 0, 0, 1, {Proc(0, 0), Proc(0, 1, 1, ttRender, {Linear(0, 1, 0, 1, 0, 0), IndexTable(1, 1, 0, {1, 0})})}), 265},
  };
}

TEST_F(JobLoadTest, UnusableAndHostileJobFilesAreRefusedAndLeaveTheDriveAlone) {
  for (const Refusal& row : Refusals()) {
    SCOPED_TRACE(row.what);
    shell->Clear();
    WriteJob("BAD", row.spec);
    Job job("BAD");
    EXPECT_EQ(job.LoadJobRec(), -1);
    EXPECT_EQ(job.pProcs, nullptr);
    EXPECT_TRUE(shell->HasError(row.message)) << ::testing::PrintToString(shell->errorLines);
    // Exactly one line: a refusal reports its first reason and stops, with no follow-up errors.
    EXPECT_EQ(shell->errorLines.size(), 1u);
    // Directories and the log may be made only after the whole job has been checked. Every row
    // uses the name BAD, so a directory left behind by one row would also fail the rows after it.
    EXPECT_FALSE(platform::IsDirectory(dir.File("BAD/PROC0")));
    EXPECT_FALSE(platform::FileExists(dir.File("BAD/BAD.LOG")));
    EXPECT_TRUE(platform::FileExists(dir.File("BAD/BAD.JOB")));
  }
}

TEST_F(JobLoadTest, DamagedFilesAreRefused) {
  const std::string good = jobwriter::BuildJobFile(
      Goal(1, 0, 3, 1, {Proc(0, 3), Proc(0, 3, 1, ttRender, {Linear(0, 1, 0, 3)})}));
  std::string badVersion = good;
  // The byte at offset 4 belongs to the version field. Only it differs from the well-formed file,
  // so the refusal can have no other cause.
  badVersion[4] = 2;
  const struct {
    const char* what;
    std::string bytes;
    int message;
  } rows[] = {
      {"version 2", badVersion, 265},
      {"shorter than a header", good.substr(0, 19), 265},
      {"goal record cut", good.substr(0, 40), 266},
      {"process record cut", good.substr(0, jobwriter::kProcessTableOffset + 43 + 20), 265},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    shell->Clear();
    WriteJobBytes("BAD", row.bytes);
    Job job("BAD");
    EXPECT_EQ(job.LoadJobRec(), -1);
    EXPECT_TRUE(shell->HasError(row.message)) << ::testing::PrintToString(shell->errorLines);
  }
  Job missing("NOFILE");
  // A job file that is not there gives 264, distinct from the 265 and 266 of a file that is there
  // but damaged.
  EXPECT_EQ(missing.LoadJobRec(), -1);
  EXPECT_TRUE(shell->HasError(264));
}

TEST_F(JobLoadTest, NamesThatCannotNameADirectoryAreRefused) {
  WriteJob("JOB1", Goal(0, 0, 0, 1, {Proc(0, 0)}));
  for (const char* name : {"", ".", "..", "../JOB1", "JOB1/", " JOB1", "JO*B"}) {
    SCOPED_TRACE(name);
    shell->Clear();
    Job job(name);
    EXPECT_EQ(job.LoadJobRec(), -1);
    // The message is 265 and not the 264 of a missing job file, so the name itself is turned down
    // rather than looked up and not found.
    EXPECT_TRUE(shell->HasError(265));
  }
}

TEST_F(JobLoadTest, BoundsAtTheirLimitsLoad) {
  // These are the largest accepted values, one below the refused rows above: 6553 inputs against
  // 6554, and indexes 0 to 65534, which is 65535 tasks, against 65536.
  EXPECT_NE(Load(Goal(0, 0, 0, 1, {Proc(0, 0, 1, ttRender, std::vector<InputSpec>(6553, NoReference()))}))->pProcs, nullptr);
  EXPECT_NE(Load(Goal(0, 0, 0, 1, {Proc(0, 65534)}), "BIG")->pProcs, nullptr);
}

TEST_F(JobLoadTest, TaskCountCountsEachNeededTaskOnce) {
  // Goal tasks 0 and 1 of process 2 (Net-to-Disk) both consume task 0 of
  // process 0 (Render); process 1 is reached by nothing.
  auto job = Load(Goal(2, 0, 1, 1,
                       {Proc(0, 4), Proc(0, 4), Proc(0, 1, 1, ttNetToDisk, {Linear(0, 1, 0, 1, 0, 0)})}));
  EXPECT_EQ(job->pProcs[0].nTasks, 1u);
  EXPECT_EQ(job->pProcs[1].nTasks, 0u);
  EXPECT_EQ(job->pProcs[2].nTasks, 2u);
  EXPECT_EQ(job->Counts()[crRender].lTotal, 1u);
  EXPECT_EQ(job->Counts()[crNetToDisk].lTotal, 2u);
}

// A process's count must not depend on the order in which processes or frames are visited. In the
// third row goal task 2 takes 0 and 0 takes 1, so 3 of the 4 tasks count and task 3 does not. In
// the last row the goal takes task 3 of process 1, whose chain runs down to 0. Task 0 there takes
// task 0 of process 2, whose chain runs up to 3, giving 1, 4 and 4.
TEST_F(JobLoadTest, TaskCountsHoldWhateverWayTheInputsRun) {
  // Marks a table entry whose task takes nothing through that input.
  const std::uint32_t none = kNoProducerIndex;
  const struct {
    const char* what;
    JobSpec spec;
    std::vector<std::uint32_t> tasks;  // nTasks of each process
  } rows[] = {
      {"goal process takes from a later one",
       Goal(0, 0, 1, 1, {Proc(0, 1, 1, ttRender, {Linear(1, 1, 0, 1)}), Proc(0, 4), Proc(0, 4)}), {2, 2, 0}},
      {"each frame takes the next one", Goal(0, 0, 0, 1, {Proc(0, 4, 1, ttRender, {Linear(0, 1, 0, 3, 1, 1)})}), {5}},
      {"frames take lower and higher frames",
       Goal(0, 2, 2, 1, {Proc(0, 3, 1, ttRender, {IndexTable(0, 1, 0, {1, none, 0, none})})}), {3}},
      {"goal counted first, then a process taking frames both ways",
       Goal(1, 0, 0, 1, {Proc(0, 3, 1, ttRender, {IndexTable(0, 1, 0, {1, none, 0, none})}),
                         Proc(0, 0, 1, ttRender, {Linear(0, 1, 0, 0, 1, 2)})}),
       {3, 1}},
      {"processes listed consumer first, one chain up and one down",
       Goal(0, 0, 0, 1, {Proc(0, 0, 1, ttRender, {Linear(1, 1, 0, 0, 1, 3)}),
                         Proc(0, 3, 1, ttRender, {Linear(2, 1, 0, 3, 1, 0), Linear(1, 1, 1, 3, 1, 0xFFFFFFFFu)}),
                         Proc(0, 3, 1, ttRender, {Linear(2, 1, 0, 2, 1, 1)})}),
       {1, 4, 4}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto job = Load(row.spec);
    ASSERT_NE(job->pProcs, nullptr);
    std::uint32_t total = 0;
    for (std::uint16_t p = 0; p < job->wProcesses; ++p) {
      EXPECT_EQ(job->pProcs[p].nTasks, row.tasks[p]) << "process " << p;
      total += row.tasks[p];
    }
    // Every process in these rows is of the render type, so that one counter must equal the sum
    // over all processes.
    EXPECT_EQ(job->Counts()[crRender].lTotal, total);
  }
}

TEST_F(JobLoadTest, DirectoriesSpeltInAnotherCaseAreReusedAndAFileInTheWayRefuses) {
  platform::MakeDirectory(dir.File("JOB1"));
  platform::MakeDirectory(dir.File("JOB1/proc1"));
  platform::MakeDirectory(dir.File("JOB1/proc1/Output2"));
  dir.Write("JOB1/proc0", "");  // a file, not a directory, under another case
  auto job = Load(Goal(1, 0, 0, 1, {Proc(0, 0), Proc(0, 0, 2)}));
  EXPECT_TRUE(shell->errorLines.empty());
  // The file proc0 does not stand in for the directory, nor does it block it: PROC0 is made beside
  // it. This and the checks below need a file system that tells case apart.
  EXPECT_TRUE(platform::IsDirectory(dir.File("JOB1/PROC0")));
  EXPECT_TRUE(platform::IsDirectory(dir.File("JOB1/PROC0/OUTPUT1")));
  EXPECT_FALSE(platform::IsDirectory(dir.File("JOB1/PROC1")));
  // The missing output directory is made inside the existing proc1, while Output2 is reused, so no
  // second spelling of either appears.
  EXPECT_TRUE(platform::IsDirectory(dir.File("JOB1/proc1/OUTPUT1")));
  EXPECT_FALSE(platform::IsDirectory(dir.File("JOB1/proc1/OUTPUT2")));

  WriteJob("JOB2", Goal(0, 0, 0, 1, {Proc(0, 0)}));
  dir.Write("JOB2/PROC0", "");  // a file where a directory must go
  Job refused("JOB2");
  EXPECT_EQ(refused.LoadJobRec(), -1);
  EXPECT_TRUE(shell->HasError(267));
}

TEST_F(JobLoadTest, AccessorsAnswerHarmlesslyOutsideTheGraph) {
  // The graph has one process with indexes 2 and 3 and outputs 1 and 2, so the calls below step
  // just outside each bound. Reads answer with an error or invalid value, and writes change
  // nothing.
  auto job = Load(Goal(0, 2, 3, 1, {Proc(2, 3, 2)}));
  EXPECT_EQ(job->_taskState(1, 2), tsErrored);  // process wProcesses
  EXPECT_EQ(job->_taskState(0, 1), tsErrored);
  EXPECT_EQ(job->_taskState(0, 4), tsErrored);
  EXPECT_EQ(job->_outputState(0, 3, 2), osInvalid);
  EXPECT_EQ(job->_outputState(0, 1, 9), osInvalid);
  EXPECT_EQ(job->_input(0, 0, 2).bValid, 0);
  job->_taskState(0, 9, tsDone);
  job->_outputState(0, 0, 2, osAvailable);

  // Output 0 is not a stored output but mirrors the task: the write above had no effect, and it
  // turns available only once the task is done. Setting the task state directly leaves the real
  // output 2 missing.
  EXPECT_EQ(job->_outputState(0, 0, 2), osMissing);
  job->bChanged = 0;
  job->_taskState(0, 2, tsDone);
  EXPECT_EQ(job->bChanged, 1);
  EXPECT_EQ(job->_outputState(0, 0, 2), osAvailable);
  EXPECT_EQ(job->_outputState(0, 2, 2), osMissing);
  EXPECT_EQ(job->subGoalsDone(), 1u);
}

TEST_F(JobLoadTest, ALongChainLoadsCountsCompletesAndRequeuesWithoutDeepRecursion) {
  // Frame i consumes frame i - 1 of the same process; the goal is the last frame.
  const std::uint32_t last = 65534;
  // The offset 0xFFFFFFFF acts as -1 in 32-bit arithmetic: index 1 plus it wraps to 0. The input
  // starts at index 1 because frame 0 has no predecessor.
  auto job = Load(Goal(0, last, last, 1, {Proc(0, last, 1, ttRender, {Linear(0, 1, 1, last, 1, 0xFFFFFFFFu)})}));
  EXPECT_EQ(job->Counts()[crRender].lTotal, last + 1);
  // A non-zero result is a failure. Frame 0 failing has to reach the goal through 65534 dependent
  // frames, and requeuing has to clear them all again, so a call per frame could exhaust the
  // stack.
  Finish(*job, 0, 0, 12);
  EXPECT_EQ(job->subGoalErrors(), 1u);
  EXPECT_EQ(job->State, jsErrored);
  job->RequeueErrors();
  EXPECT_EQ(job->lErrors(), 0u);
  EXPECT_EQ(job->State, jsWaiting);
  Finish(*job, 0, 0);
  EXPECT_EQ(job->_outputState(0, 1, 0), osAvailable);  // the last frame still needs it
}

}  // namespace
}  // namespace jobtest
