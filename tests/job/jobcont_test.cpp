// The job container's poll-cycle steps: notices, the status window, clean-up
// and removal with the job's files, priority swaps and the job list.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "job/jobcont.h"
#include "job/jobpaths.h"
#include "job/jobremoval.h"
#include "log/joblist.h"
#include "node/node.h"
#include "platform/dirsearch.h"
#include "tests/job/jobfixture.h"

namespace jobtest {
namespace {

// Records what the container asks of the status window.
class RecordingStatus : public StatusView {
 public:
  void AddJob(Job* job) override { calls.push_back(std::string("add ") + job->szName); }
  void RemoveJob(Job* job) override { calls.push_back(std::string("remove ") + job->szName); }
  void UpdateJobDisplay(Job* job) override { calls.push_back(std::string("update ") + job->szName); }
  void SetNetStatus(int processing, int force) override {
    calls.push_back("net " + std::to_string(processing) + " " + std::to_string(force));
  }
  Job* GetSelectedJob() override { return nullptr; }
  int ColumnEnabled(int, int) override { return 0; }
  std::vector<std::string> calls;
};

class JobContTest : public JobFixture {
 protected:
  JobContTest() { shell->statusWindow = &status; }
  ~JobContTest() override {
    while (Job* job = Jobs.Pop()) delete job;
    bRestarting = 0;
  }
  Job* Add(const std::string& name) {
    WriteJob(name, Goal(0, 0, 1, 1, {Proc(0, 1)}));
    Job* job = nullptr;
    EXPECT_EQ(Jobs.AddNewJob(&job, name.c_str()), 0);
    return job;
  }
  // Hands task `index` of `job` to a new node named `node`, which takes it.
  Node& Hand(Job* job, const std::string& node, std::uint32_t index) {
    dir.Write(node + ".IN", "");
    dir.Write(node + ".OUT", "");
    working.push_back(std::make_unique<Node>(node.c_str()));
    Task task{0, index};
    job->AssignTask(working.back().get(), task);
    EXPECT_TRUE(working.back()->bHasTask);
    return *working.back();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (long i = 0; i < Jobs.lCount; ++i) names.push_back(Jobs.GetPtr(i)->szName);
    return names;
  }

  RecordingStatus status;
  std::vector<std::unique_ptr<Node>> working;
};

TEST_F(JobContTest, NoticesAddJobsOnceAndAreDeleted) {
  WriteJob("ANIM", Goal(0, 0, 0, 1, {Proc(0, 0)}));
  dir.Write("anim.JBN", "");
  dir.Write("ANIM.JBN", "");
  dir.Write("GONE.JBN", "");
  dir.SetModified("ANIM.JBN", 1000);
  dir.SetModified("anim.JBN", 1001);
  dir.SetModified("GONE.JBN", 1002);
  Jobs.SearchNewJobs();
  EXPECT_EQ(Jobs.lCount, 1);
  EXPECT_TRUE(shell->HasError(260));
  EXPECT_TRUE(shell->HasError(264));  // GONE has no job file
  EXPECT_TRUE(shell->HasError(261));
  EXPECT_TRUE(platform::FindFiles(dir.File("*.JBN")).empty());
  EXPECT_EQ(bRunScheduler, 1);
  EXPECT_EQ(dir.Read("JOBLIST.TXT"), " 1 Jobs\r\nANIM\r\n");
}

TEST_F(JobContTest, NoticesOfOneCycleAreTakenInSubmissionOrder) {
  // Written in an order that is neither the submission order nor its reverse
  // nor the names' order; two share their time and go by name.
  const struct {
    const char* name;
    long long modified;
  } notices[] = {{"JOBB", 2000}, {"JOBC", 1000}, {"JOBA", 2000}};
  for (const auto& notice : notices) {
    WriteJob(notice.name, Goal(0, 0, 0, 1, {Proc(0, 0)}));
    dir.Write(std::string(notice.name) + ".JBN", "");
    dir.SetModified(std::string(notice.name) + ".JBN", notice.modified);
  }
  Jobs.SearchNewJobs();
  EXPECT_EQ(Names(), (std::vector<std::string>{"JOBC", "JOBA", "JOBB"}));
}

TEST_F(JobContTest, NoticesWaitWhileJobsAreNotAccepted) {
  WriteJob("JOB1", Goal(0, 0, 0, 1, {Proc(0, 0)}));
  dir.Write("JOB1.JBN", "");
  bCanAddJobs = 0;
  Jobs.SearchNewJobs();
  EXPECT_EQ(Jobs.lCount, 0);
  EXPECT_TRUE(platform::FileExists(dir.File("JOB1.JBN")));
  EXPECT_EQ(Jobs.AddNewJob(nullptr, "JOB1"), 5);
  EXPECT_TRUE(shell->HasError(259));
  bCanAddJobs = 1;
  Jobs.SearchNewJobs();
  EXPECT_EQ(Names(), std::vector<std::string>{"JOB1"});
  EXPECT_EQ(Jobs.AddNewJob(nullptr, "job1"), 4);
}

TEST_F(JobContTest, UnusableNoticeNamesAreRefusedWithoutTouchingAnything) {
  dir.Write("...JBN", "");
  dir.Write("A B.JBN", "");
  Jobs.SearchNewJobs();
  EXPECT_EQ(Jobs.lCount, 0);
  EXPECT_TRUE(shell->HasError(261));
  EXPECT_TRUE(platform::FindFiles(dir.File("*.JBN")).empty());
}

TEST_F(JobContTest, StatusWindowSeesNewAndChangedJobsAndTheNetStatus) {
  Job* job1 = Add("JOB1");
  Add("JOB2");
  Hand(job1, "N1", 0);
  Jobs.UpdateStatusWindow();
  EXPECT_EQ(status.calls, (std::vector<std::string>{"add JOB1", "update JOB1", "add JOB2", "update JOB2",
                                                    "net 1 1"}));
  Jobs.Cleanup();
  status.calls.clear();
  Jobs.UpdateStatusWindow();
  EXPECT_EQ(status.calls, (std::vector<std::string>{"net 1 1"}));
}

TEST_F(JobContTest, CleanupTurnsProcessingJobsWithoutTasksToWaiting) {
  Job* job = Add("JOB1");
  job->State = jsProcessing;
  Jobs.Cleanup();
  EXPECT_EQ(job->State, jsWaiting);
  EXPECT_EQ(job->bChanged, 1);  // kept for one more cycle's redraw
  Jobs.Cleanup();
  EXPECT_EQ(job->bChanged, 0);
  EXPECT_EQ(job->bNew, 0);
}

TEST_F(JobContTest, RemovedJobShowsDeletedUntilItsTasksEndThenGoesWithItsFiles) {
  Job* job1 = Add("JOB1");
  Job* job2 = Add("JOB2");
  Add("JOB3");
  Node& first = Hand(job1, "N1", 0);
  Node& second = Hand(job1, "N2", 1);
  job1->bRemove = 1;
  job2->bRemove = 1;
  Jobs.Cleanup();
  EXPECT_EQ(job1->State, jsDeleted);
  EXPECT_EQ(Names(), (std::vector<std::string>{"JOB1", "JOB3"}));
  EXPECT_FALSE(platform::FileExists(dir.File("JOB2")));
  first.AbortTask(tecUserCancel);
  second.AbortTask(tecUserCancel);
  status.calls.clear();
  Jobs.Cleanup();
  EXPECT_EQ(Names(), std::vector<std::string>{"JOB3"});
  EXPECT_EQ(status.calls, std::vector<std::string>{"remove JOB1"});
  EXPECT_FALSE(platform::FileExists(dir.File("JOB1")));
  EXPECT_EQ(dir.Read("JOBLIST.TXT"), " 1 Jobs\r\nJOB3\r\n");
}

TEST_F(JobContTest, TwoNeighboursMarkedForRemovalGoInOneCleanup) {
  Add("JOB1")->bRemove = 1;
  Add("JOB2")->bRemove = 1;
  Jobs.Cleanup();
  EXPECT_EQ(Jobs.lCount, 0);
  EXPECT_EQ(dir.Read("JOBLIST.TXT"), " 0 Jobs\r\n");
}

TEST_F(JobContTest, PrioritySwapExchangesTwoDifferentJobsOnly) {
  Job* job1 = Add("JOB1");
  Job* job2 = Add("JOB2");
  Jobs.PrioritySwap(job1, job1);
  Jobs.PrioritySwap(job1, nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"JOB1", "JOB2"}));
  Jobs.PrioritySwap(job1, job2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"JOB2", "JOB1"}));
  RecordJobList();
  EXPECT_EQ(dir.Read("JOBLIST.TXT"), " 2 Jobs\r\nJOB2\r\nJOB1\r\n");
}

// Jobs are found by their first 8 characters without regard to case; of
// several such jobs put into the list (the container never adds a second),
// the first in the list's order, as it is now.
TEST_F(JobContTest, FindTakesTheFirstJobOfTheNameInListOrder) {
  Job* upper = new Job("ANIM");
  Job* lower = new Job("anim");
  Job* full = new Job("JOBNAME1");
  Jobs.Append(upper);
  Jobs.Append(lower);
  Jobs.Append(full);
  EXPECT_EQ(Jobs.Find("Anim"), upper);
  EXPECT_EQ(Jobs.Find("jobname1"), full);
  EXPECT_EQ(Jobs.Find("JOBNAME12"), full);
  EXPECT_EQ(Jobs.Find("JOBNAME"), nullptr);
  EXPECT_EQ(Jobs.Find("ANIMATION"), nullptr);
  Jobs.PrioritySwap(upper, lower);
  EXPECT_EQ(Jobs.Find("ANIM"), lower);
  Jobs.Remove(upper);
  delete upper;
  EXPECT_EQ(Jobs.Find("anim"), lower);
  Jobs.Remove(lower);
  delete lower;
  EXPECT_EQ(Jobs.Find("ANIM"), nullptr);
}

TEST_F(JobContTest, JobListIsNotWrittenWhileRestarting) {
  dir.Write("JOBLIST.TXT", " 1 Jobs\r\nOLD\r\n");
  bRestarting = 1;
  Add("JOB1");
  EXPECT_EQ(dir.Read("JOBLIST.TXT"), " 1 Jobs\r\nOLD\r\n");
}

// A finished job of many frames doesn't hold up its cycle: its directory
// leaves at once, and what it held goes over the next clean-ups.
TEST_F(JobContTest, AJobOfManyFilesIsDeletedOverSeveralCleanUps) {
  Job* job = Add("JOB1");
  for (unsigned n = 0; n < kRemovalsPerCycle + 10; ++n) dir.Write("JOB1/PROC0/OUTPUT1/" + OutputFileBase(n) + ".tga", "f");
  job->DeleteJobFiles();
  EXPECT_FALSE(platform::FileExists(dir.File("JOB1")));
  Jobs.Remove(job);
  delete job;
  Add("JOB1");  // a job of the same name may come at once
  RemoveSomeJobFiles();
  EXPECT_FALSE(std::filesystem::is_empty(dir.File(kRemovalFolder)));
  RemoveSomeJobFiles();
  EXPECT_TRUE(std::filesystem::is_empty(dir.File(kRemovalFolder)));
  EXPECT_TRUE(platform::IsDirectory(dir.File("JOB1/PROC0")));
  EXPECT_TRUE(shell->errorLines.empty());
}

TEST_F(JobContTest, DeleteJobFilesRemovesOnlyTheJobsOwnDirectory) {
  Job* job = Add("JOB1");
  platform::MakeDirectory(dir.File("KEEP"));
  const std::string outside = dir.Write("KEEP/precious.txt", "keep me");
  ASSERT_EQ(symlink(dir.File("KEEP").c_str(), dir.File("JOB1/PROC0/link").c_str()), 0);
  const std::string readOnly = dir.Write("JOB1/PROC0/OUTPUT1/indx0000.tga", "frame");
  chmod(readOnly.c_str(), 0444);
  job->DeleteJobFiles();
  EXPECT_FALSE(platform::FileExists(dir.File("JOB1")));  // the name is free at once
  // The clean-ups delete the rest a bounded number of entries at a time.
  for (int cycle = 0; cycle < 3; ++cycle) RemoveSomeJobFiles();
  EXPECT_TRUE(std::filesystem::is_empty(dir.File(kRemovalFolder)));
  EXPECT_EQ(dir.Read("KEEP/precious.txt"), "keep me");
  EXPECT_TRUE(shell->errorLines.empty());

  // A job directory that is itself a link is not followed.
  ASSERT_EQ(symlink(dir.File("KEEP").c_str(), dir.File("JOB2").c_str()), 0);
  Job linked("JOB2");
  linked.DeleteJobFiles();
  EXPECT_TRUE(shell->HasError(258));
  EXPECT_EQ(dir.Read("KEEP/precious.txt"), "keep me");

  for (const char* name : {" X", "", "..", "."}) {
    shell->Clear();
    Job bad(name);
    bad.DeleteJobFiles();
    EXPECT_TRUE(shell->HasError(262)) << name;
  }
  EXPECT_TRUE(platform::FileExists(outside));
}

}  // namespace
}  // namespace jobtest
