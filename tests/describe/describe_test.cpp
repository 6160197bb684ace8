// Job descriptions: type, frame figures, task list, status and submitter
// lines, the cutting of long texts, and showing the formatted log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "job/job.h"
#include "platform/files.h"
#include "tests/restart/farmfixture.h"

namespace {

using namespace farmtest;

class DescribeTest : public FarmFixture {
 protected:
  // Hands a task out and reports `result` for it, as a node session would.
  static void Finish(Job& job, std::uint16_t process, std::uint32_t index, unsigned short result) {
    // The task is marked as handed out first, so that TaskDone gets a result for a task that is
    // out, as it would from a node.
    job._taskState(process, index, tsAssigned);
    Task task{process, index};
    job.TaskDone(task, result);
  }
};

// Disk-to-Net frames each sent on to the VTR.
JobSpec DiskToVtr(std::uint32_t count) {
  // The second process takes frames 0 to count - 1 of process 0; a count of 3 gives 0 to 2. The
  // count must be at least 1, because the subtraction is unsigned and would wrap at 0.
  return MakeJob({Proc(count, ttDiskToNet), Proc(count, ttNetToVtr, {jobwriter::Linear(0, 1, 0, count - 1)})});
}

// MOVIE has 25 render tasks and still gets type 1, so the movie step is looked for before render
// tasks are counted. Without one, a single render task gives 2 and a hundred give 0. DSK2V has no
// render task at all and gives 3.
TEST_F(DescribeTest, JobTypeTriesMovieFirstThenCountsRenderTasks) {
  struct Case {
    const char* name;
    JobSpec spec;
    char type;
  } cases[] = {
      {"MOVIE", RendersInto(25, ttNetToMovie), 1},
      {"HIRES", Renders(1), 2},
      {"RECFR", Renders(100), 0},
      {"DSK2V", DiskToVtr(3), 3},
  };
  for (const Case& c : cases) {
    Job* job = AddJob(c.name, c.spec);
    ASSERT_NE(job, nullptr) << c.name;
    EXPECT_EQ(job->GetJobType(), c.type) << c.name;
  }
}

TEST_F(DescribeTest, FrameFiguresDescribeRenderElseDiskToNetRow) {
  Job* render = AddJob("RENDER", Renders(10));
  // Three of ten tasks succeed and two end with an error. The failed ones count neither as
  // rendered nor as queued, which leaves 10 - 3 - 2 = 5 queued and 3 / 10 = 30 percent done.
  for (std::uint32_t i = 0; i < 3; ++i) Finish(*render, 0, i, 0);
  Finish(*render, 0, 3, 20);
  Finish(*render, 0, 4, 12);
  EXPECT_EQ(render->GetFramesQueued(), 5u);
  EXPECT_EQ(render->GetFramesRendered(), 3u);
  EXPECT_EQ(render->GetPercentDone(), 30u);

  Job* disk = AddJob("DISK", MakeJob({Proc(4, ttDiskToNet)}));
  Finish(*disk, 0, 0, 0);
  EXPECT_EQ(disk->GetFramesQueued(), 3u);
  EXPECT_EQ(disk->GetFramesRendered(), 1u);
  EXPECT_EQ(disk->GetPercentDone(), 25u);

  // There are two tasks here but neither a render nor a Disk-to-Net process to describe, so the
  // figures are 0, the percentage included.
  Job* vtr = AddJob("VTR", MakeJob({Proc(2, ttNetToVtr)}));
  EXPECT_EQ(vtr->GetFramesQueued(), 0u);
  EXPECT_EQ(vtr->GetFramesRendered(), 0u);
  EXPECT_EQ(vtr->GetPercentDone(), 0u);
}

// A type without a name is shown as asterisks instead of dropping its tasks from the list, and the
// bound node "n1" is printed in capitals.
TEST_F(DescribeTest, TaskListCountsNeededTasksPerProcess) {
  struct Case {
    const char* name;
    JobSpec spec;
    const char* list;
  } cases[] = {
      {"MOVIE", RendersInto(30, ttNetToMovie), "30 Render tasks, 1 Net-to-Movie task"},
      // The null step is never shown; one task takes no plural.
      {"NULL", MakeJob({Proc(1), Proc(1, ttNull, {jobwriter::Linear(0, 1, 0, 0)})}), "1 Render task"},
      {"BOUND", MakeJob({Proc(2, ttRender, {}, "n1")}), "2 Render tasks (N1)"},
      {"ODD", MakeJob({Proc(1, 77)}), "1 **** task"},
  };
  char buf[Job::kTextBuffer];
  for (const Case& c : cases) {
    Job* job = AddJob(c.name, c.spec);
    ASSERT_NE(job, nullptr) << c.name;
    EXPECT_STREQ(job->GetTaskList(buf), c.list) << c.name;
  }
}

TEST_F(DescribeTest, StatusMessageNamesMemoryOnlyForRenderJobs) {
  Job* movie = AddJob("JOB1", RendersInto(30, ttNetToMovie));
  // The message prints the job file's modification time, so it is pinned to a known moment; 13:07
  // reads as 01:07PM.
  SetModified(movie->JobFilePath(), 1996, 7, 15, 13, 7);
  Job* disk = AddJob("JOB2", MakeJob({Proc(4, ttDiskToNet)}));
  SetModified(disk->JobFilePath(), 1996, 7, 15, 13, 7);
  char buf[Job::kTextBuffer];
  EXPECT_STREQ(movie->GetStatusMessage(buf),
               "Job JOB1 has 30 Render tasks, 1 Net-to-Movie task and requires 16MB to render.  "
               "Submitted by ALICE at 01:07PM 07/15/96.");
  EXPECT_STREQ(disk->GetStatusMessage(buf),
               "Job JOB2 has 4 Disk-to-Net tasks.  Submitted by ALICE at 01:07PM 07/15/96.");
}

// Midnight and noon are the edge cases: hour 0 prints as 12 AM and hour 12 as 12 PM, while 13
// becomes 01 PM. The year keeps its last two digits, so 2000 prints as 00.
TEST_F(DescribeTest, SubmitterLineShowsTwelveHourClockOfJobFile) {
  Job* job = AddJob("JOB1", Renders(1));
  struct Case {
    int year, month, day, hour, minute;
    const char* line;
  } cases[] = {
      {1996, 7, 15, 0, 5, "Submitted by ALICE at 12:05AM 07/15/96"},
      {1996, 7, 15, 12, 30, "Submitted by ALICE at 12:30PM 07/15/96"},
      {1996, 7, 15, 13, 7, "Submitted by ALICE at 01:07PM 07/15/96"},
      {2000, 1, 2, 11, 59, "Submitted by ALICE at 11:59AM 01/02/00"},
      {2026, 12, 20, 8, 15, "Submitted by ALICE at 08:15AM 12/20/26"},
  };
  char buf[Job::kTextBuffer];
  for (const Case& c : cases) {
    SetModified(job->JobFilePath(), c.year, c.month, c.day, c.hour, c.minute);
    EXPECT_STREQ(job->GetSubmittedByMessage(buf), c.line);
  }
  // With the job file gone there is no time to read, and the line ends after the submitter's name.
  platform::RemoveFile(job->JobFilePath());
  EXPECT_STREQ(job->GetSubmittedByMessage(buf), "Submitted by ALICE");
}

// An entry such as "1 Render task (NODE00), " takes 24 characters, so sixty of them need 1440,
// which is meant to be more than the text buffer holds.
TEST_F(DescribeTest, LongTaskListIsCutToItsBufferAtWholeTasks) {
  // Sixty producers bound to their own nodes, all taken by one movie step.
  std::vector<ProcessSpec> procs;
  std::vector<jobwriter::InputSpec> inputs;
  for (int p = 0; p < 60; ++p) {
    procs.push_back(Proc(1, ttRender, {}, fmt::format("NODE{:02}", p)));
    inputs.push_back(jobwriter::Linear(static_cast<std::uint16_t>(p), 1, 0, 0));
  }
  procs.push_back(Proc(1, ttNetToMovie, inputs));
  Job* job = AddJob("LONG", MakeJob(procs));
  ASSERT_NE(job, nullptr);
  // TaskList returns the text uncut, down to the last process, so the shortening seen below
  // belongs to the buffer version.
  EXPECT_NE(job->TaskList().find("1 Render task (NODE59), 1 Net-to-Movie task"), std::string::npos);

  // The 20 extra bytes are a guard zone: a write past kTextBuffer would overwrite a '#' there.
  char buf[Job::kTextBuffer + 20];
  std::memset(buf, '#', sizeof buf);
  // Copied into a string because the same buffer is filled again by the status message below.
  const std::string list = job->GetTaskList(buf);
  EXPECT_LT(list.size(), Job::kTextBuffer);
  EXPECT_EQ(list.rfind("1 Render task (NODE00), 1 Render task (NODE01), ", 0), 0u);
  EXPECT_EQ(list.substr(list.size() - 5), ", ...");
  for (std::size_t i = Job::kTextBuffer; i < sizeof buf; ++i) ASSERT_EQ(buf[i], '#');

  // The status message shortens the list inside the sentence, not the sentence itself, so the
  // memory and submitter parts after it survive whole.
  const std::string status = job->GetStatusMessage(buf);
  EXPECT_LT(status.size(), Job::kTextBuffer);
  EXPECT_NE(status.find(", ... and requires 16MB to render.  Submitted by ALICE at "), std::string::npos);
  EXPECT_EQ(status.back(), '.');
  for (std::size_t i = Job::kTextBuffer; i < sizeof buf; ++i) ASSERT_EQ(buf[i], '#');

  // A tiny buffer still ends in its terminating zero.
  EXPECT_STREQ(job->GetTaskList(buf, 3), "1 ");
  // A size of 8 leaves room for seven characters and the terminating zero.
  EXPECT_STREQ(job->GetStatusMessage(buf, 8), "Job LON");
}

TEST_F(DescribeTest, ShowLogWritesTemporaryLogAndHandsItToEditor) {
  Job* job = AddJob("JOB1", Renders(2));
  // One task fails with error 20 and another is merely assigned, so the 'E' filter has one record
  // to keep and others to leave out.
  WriteLog("JOB1", Rec('A', 0, 0, "N1") + Rec('E', 0, 0, "N1", 20) + Rec('A', 1, 0, "N1"));
  job->ShowLog('E');

  ASSERT_EQ(shell->shownFiles.size(), 1u);
  EXPECT_EQ(shell->shownFiles[0].editor, "vleditor");
  EXPECT_EQ(shell->shownFiles[0].path, dir.File("LOGS.DIR/JOB1.TMP"));
  const std::string log = dir.Read("LOGS.DIR/JOB1.TMP");
  EXPECT_NE(log.find("Error 20 - General error processing task"), std::string::npos);
  EXPECT_EQ(log.find("Assigned"), std::string::npos);
  // The filter applies to this one showing; it is back to a blank afterwards, so the next use of
  // the log does not inherit it.
  EXPECT_EQ(job->Log.cFilter, ' ');
  EXPECT_NE(std::find(shell->progressTexts.begin(), shell->progressTexts.end(),
                      "Creating a formatted job log ..."),
            shell->progressTexts.end());
  EXPECT_FALSE(shell->busy);
}

}  // namespace
