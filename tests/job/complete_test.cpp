// Task results, the outputs freed once no task needs them, completion and
// errors of the job, and the requeue of errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "job/jobpaths.h"
#include "job/outputdeletion.h"
#include "job/outputlistings.h"
#include "log/joblog.h"
#include "node/node.h"
#include "platform/dirsearch.h"
#include "tests/job/jobfixture.h"

namespace jobtest {
namespace {

class CompleteTest : public JobFixture {};

TEST_F(CompleteTest, ResultCodesMoveTheTaskAndItsCounts) {
  const struct {
    unsigned short result;
    _TaskState state;
    std::uint32_t done, errored;
  } rows[] = {
      {0, tsDone, 1, 0}, {7, tsWaiting, 0, 0}, {24, tsWaiting, 0, 0}, {12, tsErrored, 0, 1}, {9, tsErrored, 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.result);
    auto job = Load(Goal(0, 0, 1, 1, {Proc(0, 1)}));
    Finish(*job, 0, 0, row.result);
    EXPECT_EQ(job->_taskState(0, 0), row.state);
    EXPECT_EQ(job->Counts()[crRender].lDone, row.done);
    EXPECT_EQ(job->Counts()[crRender].lErrored, row.errored);
    EXPECT_EQ(job->lErrors(), row.errored);
    // A second report for the same task changes nothing.
    Task again{0, 0};
    job->TaskDone(again, 0);
    EXPECT_EQ(job->_taskState(0, 0), row.state);
    EXPECT_EQ(job->Counts()[crRender].lDone, row.done);
  }
}

TEST_F(CompleteTest, JobCompletesWhenEveryGoalTaskIsDone) {
  for (std::uint32_t step : {1u, 3u}) {
    SCOPED_TRACE(step);
    auto job = Load(Goal(0, 0, 9, step, {Proc(0, 9)}));
    const std::uint32_t goals = step == 1 ? 10 : 4;
    for (std::uint32_t n = 0; n < goals; ++n) {
      EXPECT_EQ(job->State, jsWaiting);
      Finish(*job, 0, n * step);
    }
    EXPECT_EQ(job->State, jsComplete);
    EXPECT_EQ(job->bRemove, 1);
    EXPECT_EQ(job->_taskState(0, 1), step == 1 ? tsDone : tsWaiting);
  }
}

TEST_F(CompleteTest, ErroredJobIsRequeued) {
  auto job = Load(Goal(0, 0, 1, 1, {Proc(0, 1)}));
  Finish(*job, 0, 0);
  Finish(*job, 0, 1, 20);
  EXPECT_EQ(job->State, jsErrored);
  job->RequeueErrors();
  EXPECT_EQ(job->State, jsWaiting);
  EXPECT_EQ(job->_taskState(0, 1), tsWaiting);
  EXPECT_EQ(job->_taskState(0, 0), tsDone);
  EXPECT_EQ(job->Counts()[crRender].lErrored, 0u);
  EXPECT_EQ(job->lErrors(), 0u);
  EXPECT_EQ(bRunScheduler, 1);
}

TEST_F(CompleteTest, GoalWithOneHealthyAndOneErroredProducerIsNeitherErroredNorComplete) {
  // Goal task 0 of process 2 consumes task 0 of processes 0 and 1.
  auto job = Load(Goal(2, 0, 0, 1,
                       {Proc(0, 0), Proc(0, 0), Proc(0, 0, 1, ttRender, {Linear(0, 1, 0, 0), Linear(1, 1, 0, 0)})}));
  Finish(*job, 0, 0, 20);
  EXPECT_EQ(job->_errored(2, 0), 0);
  EXPECT_EQ(job->subGoalErrors(), 0u);
  EXPECT_EQ(job->State, jsWaiting);
  Finish(*job, 1, 0, 20);
  EXPECT_EQ(job->_errored(2, 0), 1);
  EXPECT_EQ(job->State, jsErrored);
  job->RequeueErrors();
  EXPECT_EQ(job->_taskState(0, 0), tsWaiting);
  EXPECT_EQ(job->_taskState(1, 0), tsWaiting);
  EXPECT_EQ(job->lErrors(), 0u);
}

TEST_F(CompleteTest, OutputsAreDeletedOnceNoRemainingTaskNeedsThem) {
  // Task 7 of process 0 renders one output consumed by goal tasks 0 and 1 of
  // process 1 (a linear map of scale 0).
  auto job = Load(Goal(1, 0, 1, 1, {Proc(7, 7), Proc(0, 1, 1, ttRender, {Linear(0, 1, 0, 1, 0, 7)})}));
  const std::string render = dir.Write("JOB1/PROC0/OUTPUT1/INDX0007.TGA", "frame");
  const std::string other = dir.Write("JOB1/PROC0/OUTPUT2.TXT", "not an output");
  const std::string goal0 = dir.Write("JOB1/PROC1/OUTPUT1/indx0000.tga", "movie");
  Finish(*job, 0, 7);
  EXPECT_EQ(job->_outputState(0, 1, 7), osAvailable);
  EXPECT_TRUE(job->_willUse(VL_Output{0, 7, 1}));
  Finish(*job, 1, 0);
  EXPECT_TRUE(platform::FileExists(render));
  EXPECT_FALSE(platform::FileExists(goal0));  // a goal task's own output goes at once
  EXPECT_EQ(job->_outputState(1, 1, 0), osMissing);
  Finish(*job, 1, 1);
  EXPECT_FALSE(platform::FileExists(render));
  EXPECT_EQ(job->_outputState(0, 1, 7), osMissing);
  EXPECT_TRUE(platform::FileExists(other));
  EXPECT_EQ(job->State, jsComplete);
  EXPECT_TRUE(shell->errorLines.empty());
}

TEST_F(CompleteTest, OutputFileIsFoundWithoutRegardToCase) {
  // One goal task, 7, whose output goes as soon as it is done; the job's
  // directories are made first when a row spells them in its own way.
  const struct {
    const char* job;
    const char* dirs;  // made before the job is loaded, or null
    const char* file;   // the output a node wrote
    const char* other;  // a file beside it that stays
  } rows[] = {
      {"JOB1", nullptr, "PROC0/OUTPUT1/INDX0007.TGA", "PROC0/OUTPUT1/INDX00070.TGA"},
      {"JOB2", nullptr, "PROC0/OUTPUT1/indx0007.tga", "PROC0/OUTPUT1/indx0008.tga"},
      {"JOB3", nullptr, "PROC0/OUTPUT1/Indx0007", "PROC0/OUTPUT1/Indx0007x"},
      {"JOB4", "proc0/Output1", "proc0/Output1/indx0007.Tga", "proc0/Output1/indx.Tga"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string job = std::string(row.job) + "/";
    if (row.dirs) {
      platform::MakeDirectory(dir.File(job));
      platform::MakeDirectory(dir.File(job + "proc0"));
      platform::MakeDirectory(dir.File(job + row.dirs));
    }
    auto loaded = Load(Goal(0, 7, 7, 1, {Proc(7, 7)}), row.job);
    const std::string output = dir.Write(job + row.file, "frame");
    const std::string other = dir.Write(job + row.other, "another index");
    Finish(*loaded, 0, 7);
    EXPECT_FALSE(platform::FileExists(output));
    EXPECT_TRUE(platform::FileExists(other));
    EXPECT_EQ(loaded->_outputState(0, 1, 7), osMissing);
  }
  EXPECT_TRUE(shell->errorLines.empty()) << ::testing::PrintToString(shell->errorLines);
}

TEST_F(CompleteTest, OneTaskFreesManyOutputsOfOneDirectory) {
  // Goal task 0 of process 1 takes renders 0..5 of process 0 (render 6 is
  // not needed); the job's directories are spelt in their own way.
  platform::MakeDirectory(dir.File("JOB1"));
  platform::MakeDirectory(dir.File("JOB1/Proc0"));
  platform::MakeDirectory(dir.File("JOB1/Proc0/output1"));
  std::vector<InputSpec> frames;
  for (std::uint32_t k = 0; k <= 5; ++k) frames.push_back(Linear(0, 1, 0, 0, 1, k));
  auto job = Load(Goal(1, 0, 0, 1, {Proc(0, 6), Proc(0, 0, 1, ttNetToMovie, frames)}));
  for (std::uint32_t k = 0; k <= 5; ++k) Finish(*job, 0, k);
  const auto file = [this](const char* name) { return dir.File(std::string("JOB1/Proc0/output1/") + name); };
  const char* const freed[] = {"INDX0000.TGA", "indx0001.tga", "Indx0002", "iNdX0003.Tga.bak", "indx0005."};
  const char* const kept[] = {"indx00040.tga", "indx0006.tga", "indx.tga", "notes.txt", "INDX000.TGA"};
  const char* const twins[] = {"indx0004", "INDX0004.TIF"};  // render 4 twice: the first found goes
  for (const char* name : freed) dir.Write(file(name).substr(dir.path().size() + 1), "frame");
  for (const char* name : kept) dir.Write(file(name).substr(dir.path().size() + 1), "not freed");
  for (const char* name : twins) dir.Write(file(name).substr(dir.path().size() + 1), "frame");
  const auto first4 = platform::FindFirstFile(dir.File("JOB1/PROC0/OUTPUT1/INDX0004.*"));
  ASSERT_TRUE(first4);
  const std::string movie = dir.Write("JOB1/PROC1/OUTPUT1/indx0000.avi", "movie");
  Finish(*job, 1, 0);
  for (const char* name : freed) EXPECT_FALSE(platform::FileExists(file(name))) << name;
  for (const char* name : kept) EXPECT_TRUE(platform::FileExists(file(name))) << name;
  for (const char* name : twins) EXPECT_EQ(platform::FileExists(file(name)), file(name) != *first4) << name;
  EXPECT_FALSE(platform::FileExists(movie));
  for (std::uint32_t k = 0; k <= 5; ++k) EXPECT_EQ(job->_outputState(0, 1, k), osMissing) << k;
  EXPECT_EQ(job->_outputState(1, 1, 0), osMissing);
  EXPECT_EQ(job->State, jsComplete);
  EXPECT_TRUE(shell->errorLines.empty()) << ::testing::PrintToString(shell->errorLines);
}

TEST_F(CompleteTest, CompletionsOfOneCycleFindFilesTheCyclesListingLacks) {
  // Goal renders 0..3 each free their own output, all in one cycle's hold
  // of the output directories: the first completion lists the directory and
  // the later ones take their files from that listing where it serves. The
  // files are deleted at once, or in the background and then taken up.
  for (const bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "in the background" : "at once");
    std::optional<BackgroundDeletion> background;
    if (inBackground) background.emplace();
    auto job = Load(Goal(0, 0, 3, 1, {Proc(0, 3)}));
    const auto file = [this](const char* name) { return dir.File(std::string("JOB1/PROC0/OUTPUT1/") + name); };
    const std::string listed = dir.Write("JOB1/PROC0/OUTPUT1/indx0001.tga", "frame");
    const char* const twins[] = {"indx0003.tga", "INDX0003.TIF"};
    for (const char* name : twins) dir.Write(std::string("JOB1/PROC0/OUTPUT1/") + name, "frame");
    dir.Write("JOB1/PROC0/OUTPUT1/indx0000.tga", "frame");
    const OutputListingsHold hold;
    Finish(*job, 0, 0);
    Finish(*job, 0, 1);
    // Written after the listing: the directory is read again for it.
    const std::string late = dir.Write("JOB1/PROC0/OUTPUT1/INDX0002.PNG", "frame");
    Finish(*job, 0, 2);
    FinishOutputDeletions();
    EXPECT_FALSE(platform::FileExists(file("indx0000.tga")));
    EXPECT_FALSE(platform::FileExists(listed));
    EXPECT_FALSE(platform::FileExists(late));
    // The twin the listing names first is deleted by another program: the
    // other one goes, as a search of the directory as it is now finds it.
    const auto first3 = platform::FindFirstFile(file("INDX0003.*"));
    ASSERT_TRUE(first3);
    ASSERT_EQ(platform::RemoveFile(*first3), 0);
    Finish(*job, 0, 3);
    FinishOutputDeletions();
    for (const char* name : twins) EXPECT_FALSE(platform::FileExists(file(name))) << name;
    EXPECT_EQ(job->State, jsComplete);
    EXPECT_TRUE(shell->errorLines.empty()) << ::testing::PrintToString(shell->errorLines);
    job.reset();
    std::filesystem::remove_all(dir.File("JOB1"));
  }
}

TEST_F(CompleteTest, SearchOfTheDirectoryAsItIsNowSeesAFileGoneSinceTheListing) {
  auto job = Load(Goal(0, 0, 1, 1, {Proc(0, 1)}));
  const std::string frame = dir.Write("JOB1/PROC0/OUTPUT1/indx0001.tga", "frame");
  const OutputListingsHold hold;
  const std::shared_ptr<OutputDirectory> out = GetOutputDirectory("JOB1", "PROC0/OUTPUT1");
  ASSERT_EQ(out->Error(), 0);
  EXPECT_EQ(out->Find({1}, false).names, std::vector<std::string>{"indx0001.tga"});
  ASSERT_EQ(platform::RemoveFile(frame), 0);
  EXPECT_EQ(GetOutputDirectory("JOB1", "PROC0/OUTPUT1"), out);  // the cycle's listing
  EXPECT_EQ(out->Find({1}, true).names, std::vector<std::string>{""});
}

// Keeps a file from being deleted while it lives: a read-only directory keeps
// it, except from root: for root the file is made immutable, and given back
// its flags at the end.
class Undeletable {
 public:
  explicit Undeletable(const std::string& file)
      : dir_(file.substr(0, file.rfind('/'))), fd_(open(file.c_str(), O_RDONLY)) {
    if (fd_ < 0) return;
    if (!root_) {
      ok_ = chmod(dir_.c_str(), 0555) == 0;
      return;
    }
    if (ioctl(fd_, FS_IOC_GETFLAGS, &flags_) != 0) return;
    int immutable = flags_ | FS_IMMUTABLE_FL;
    ok_ = ioctl(fd_, FS_IOC_SETFLAGS, &immutable) == 0;
  }
  Undeletable(const Undeletable&) = delete;
  Undeletable& operator=(const Undeletable&) = delete;
  ~Undeletable() {
    if (ok_ && root_) ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
    if (ok_ && !root_) chmod(dir_.c_str(), 0777);
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return ok_; }

 private:
  const bool root_ = geteuid() == 0;
  const std::string dir_;
  const int fd_;
  int flags_ = 0;
  bool ok_ = false;
};

TEST_F(CompleteTest, OutputThatCannotBeDeletedIsReportedAndGoesMissing) {
  // Deleted at once, or in the background and reported when taken up.
  for (const bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "in the background" : "at once");
    std::optional<BackgroundDeletion> background;
    if (inBackground) background.emplace();
    auto job = Load(Goal(0, 7, 7, 1, {Proc(7, 7)}));
    const std::string output = dir.Write("JOB1/PROC0/OUTPUT1/INDX0007.TGA", "frame");
    {
      Undeletable kept(output);
      if (!kept.ok()) GTEST_SKIP() << "no immutable files here";
      Finish(*job, 0, 7);
      FinishOutputDeletions();
    }
    EXPECT_TRUE(platform::FileExists(output));
    EXPECT_TRUE(shell->HasError(268)) << ::testing::PrintToString(shell->errorLines);
    EXPECT_EQ(shell->errorLines.size(), 1u);
    EXPECT_EQ(job->_outputState(0, 1, 7), osMissing);
    EXPECT_EQ(job->State, jsComplete);
    job.reset();
    std::filesystem::remove_all(dir.File("JOB1"));
    shell->Clear();
  }
}

TEST_F(CompleteTest, EachOutputFileThatCannotBeDeletedIsReported) {
  // One task frees three outputs of one directory; none of the files goes.
  auto job = Load(Goal(1, 0, 0, 1,
                       {Proc(0, 2), Proc(0, 0, 1, ttNetToMovie,
                                         {Linear(0, 1, 0, 0, 1, 0), Linear(0, 1, 0, 0, 1, 1), Linear(0, 1, 0, 0, 1, 2)})}));
  for (std::uint32_t k = 0; k <= 2; ++k) Finish(*job, 0, k);
  std::vector<std::string> files;
  for (const char* name : {"INDX0000.TGA", "indx0001.tga", "Indx0002.tga"})
    files.push_back(dir.Write(std::string("JOB1/PROC0/OUTPUT1/") + name, "frame"));
  {
    Undeletable kept0(files[0]), kept1(files[1]), kept2(files[2]);
    if (!kept0.ok() || !kept1.ok() || !kept2.ok()) GTEST_SKIP() << "no immutable files here";
    Finish(*job, 1, 0);
  }
  for (const std::string& file : files) EXPECT_TRUE(platform::FileExists(file)) << file;
  ASSERT_EQ(shell->errorLines.size(), 3u) << ::testing::PrintToString(shell->errorLines);
  for (std::size_t n = 0; n < files.size(); ++n) {
    EXPECT_NE(shell->errorLines[n].find(files[n].substr(files[n].rfind('/') + 1)), std::string::npos)
        << shell->errorLines[n];
  }
  for (std::uint32_t k = 0; k <= 2; ++k) EXPECT_EQ(job->_outputState(0, 1, k), osMissing);
  EXPECT_EQ(job->State, jsComplete);
}

TEST_F(CompleteTest, AssignmentGoesThroughTheNode) {
  auto job = Load(Goal(0, 0, 0, 1, {Proc(0, 0)}));
  Node absent("N1");
  Task task{0, 0};
  job->AssignTask(&absent, task);
  EXPECT_EQ(job->_taskState(0, 0), tsWaiting);
  EXPECT_EQ(job->State, jsWaiting);

  dir.Write("N2.IN", "");
  dir.Write("N2.OUT", "");
  Node node("N2");
  job->AssignTask(&node, task);
  EXPECT_EQ(job->_taskState(0, 0), tsAssigned);
  EXPECT_EQ(job->State, jsProcessing);
  EXPECT_EQ(job->nActiveTasks(), 1);
  cLogRead log("JOB1");
  ASSERT_EQ(log.NextEntry(), 1);
  EXPECT_EQ(log.cEvent, 'A');
  EXPECT_STREQ(log.szNode, "N2");
}

}  // namespace
}  // namespace jobtest
