// Job paths never leave the shared directory through a symbolic link: a job
// whose directory, job file, process or output directory is a link is refused
// at load, and a link put in place later is not followed by the event log,
// the freeing of outputs or the removal of the job's files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "foundation/shareddir.h"
#include "job/outputlistings.h"
#include "log/joblog.h"
#include "tests/job/jobfixture.h"

namespace jobtest {
namespace {

namespace fs = std::filesystem;

// Every entry under `root` with its kind and, for files, its content; links
// are listed as links, never followed.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    if (e.is_symlink()) entries[name] = "link " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) entries[name] = "dir";
    else entries[name] = "file " + testing_support::TempDir::ReadPath(e.path().string());
  }
  return entries;
}

class JobLinksTest : public JobFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, jobwriter::WriteJobFile(outside.File("JOB1.JOB"), Spec()));
    outside.Write("JOB1.LOG", "A 0 0 NODE 1996 7 15 10 0 0 0\r\n");
    platform::MakeDirectory(outside.File("PROC0"));
    platform::MakeDirectory(outside.File("PROC0/OUTPUT1"));
    outside.Write("PROC0/OUTPUT1/INDX0000.TGA", "a frame of another farm");
    outside.Write("OUTPUT1", "");
    before = Snapshot(outside.path());
  }
  // One goal task, whose output goes as soon as it is done.
  static JobSpec Spec() { return Goal(0, 0, 0, 1, {Proc(0, 0)}); }
  void Link(const std::string& target, const std::string& in) {
    ASSERT_EQ(0, symlink(target.c_str(), dir.File(in).c_str())) << in;
  }

  testing_support::TempDir outside;
  std::map<std::string, std::string> before;
};

TEST_F(JobLinksTest, JobWithALinkOnItsPathsIsRefusedAndNothingOutsideIsTouched) {
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"the job directory", [this] { Link(outside.path(), "JOB1"); }},
      {"the job directory under another case", [this] { Link(outside.path(), "job1"); }},
      {"the job file",
       [this] {
         platform::MakeDirectory(dir.File("JOB1"));
         Link(outside.File("JOB1.JOB"), "JOB1/JOB1.JOB");
       }},
      {"a process directory",
       [this] {
         WriteJob("JOB1", Spec());
         Link(outside.path(), "JOB1/PROC0");
       }},
      {"an output directory under another case",
       [this] {
         WriteJob("JOB1", Spec());
         platform::MakeDirectory(dir.File("JOB1/PROC0"));
         Link(outside.File("PROC0/OUTPUT1"), "JOB1/PROC0/output1");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    Job job("JOB1");
    EXPECT_EQ(-1, job.LoadJobRec());
    EXPECT_TRUE(shell->HasError(299)) << ::testing::PrintToString(shell->errorLines);
    EXPECT_EQ(before, Snapshot(outside.path()));
    fs::remove_all(dir.File("JOB1"));
    fs::remove_all(dir.File("job1"));
    shell->Clear();
  }
}

TEST_F(JobLinksTest, LinkPutInPlaceOfTheJobDirectoryAfterLoadIsNotFollowed) {
  auto job = Load(Spec());
  ASSERT_EQ(0, rename(dir.File("JOB1").c_str(), dir.File("MOVED").c_str()));
  Link(outside.path(), "JOB1");
  job->Log.LogTaskEvent('C', 0, 0, "NODE", 1);
  Finish(*job, 0, 0);  // frees the goal's output
  EXPECT_EQ(job->State, jsComplete);
  job->DeleteJobFiles();
  EXPECT_TRUE(shell->HasError(256));  // the log is not written through the link
  EXPECT_TRUE(shell->HasError(268));  // nor the output deleted
  EXPECT_TRUE(shell->HasError(258));  // nor the directory removed
  EXPECT_EQ(before, Snapshot(outside.path()));
}

TEST_F(JobLinksTest, LinkSwappedInAnywhereOnTheOutputPathAfterLoadIsNotFollowed) {
  // Each directory on the way is moved aside and a link to the other farm's
  // copy put in its place; freeing the goal's output must not follow the
  // link: without a poll cycle's holds, in them, and in them with the output
  // directory listed before the swap (its handle then still names the
  // directory moved aside).
  const struct {
    const char* moved;   // under the job's directory, empty for the directory itself
    const char* target;  // under `outside`
  } rows[] = {
      {"", ""},
      {"/PROC0", "PROC0"},
      {"/PROC0/OUTPUT1", "PROC0/OUTPUT1"},
  };
  enum class Cycle { kNone, kHeld, kListedBefore };
  for (const Cycle cycle : {Cycle::kNone, Cycle::kHeld, Cycle::kListedBefore}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(cycle == Cycle::kNone ? "" : cycle == Cycle::kHeld ? "held: " : "listed: ") + "JOB1" +
                   row.moved);
      auto job = Load(Spec());
      const bool held = cycle != Cycle::kNone;
      {
        const std::optional<SharedDirHold> hold = held ? std::make_optional<SharedDirHold>() : std::nullopt;
        const std::optional<OutputListingsHold> listings =
            held ? std::make_optional<OutputListingsHold>() : std::nullopt;
        if (cycle == Cycle::kListedBefore) {
          // Named as the other farm's frame, which a deletion by path would hit.
          dir.Write("JOB1/PROC0/OUTPUT1/INDX0000.TGA", "this farm's frame");
          EXPECT_EQ(GetOutputDirectory("JOB1", "PROC0/OUTPUT1")->Find({0}, false).names[0], "INDX0000.TGA");
        }
        const std::string moved = dir.File(std::string("JOB1") + row.moved);
        ASSERT_EQ(0, rename(moved.c_str(), (moved + ".MOVED").c_str()));
        ASSERT_EQ(0, symlink(outside.File(row.target).c_str(), moved.c_str()));
        Finish(*job, 0, 0);
      }
      EXPECT_EQ(job->_outputState(0, 1, 0), osMissing);
      if (cycle == Cycle::kListedBefore) {
        // Deleted in the directory moved aside, where the listing found it.
        const std::string aside = std::string("JOB1") + row.moved + ".MOVED" +
                                  std::string("/PROC0/OUTPUT1/INDX0000.TGA").substr(std::string(row.moved).size());
        EXPECT_FALSE(platform::FileExists(dir.File(aside))) << aside;
        EXPECT_TRUE(shell->errorLines.empty()) << ::testing::PrintToString(shell->errorLines);
      } else {
        EXPECT_TRUE(shell->HasError(268)) << ::testing::PrintToString(shell->errorLines);
      }
      EXPECT_EQ(before, Snapshot(outside.path()));
      job.reset();
      fs::remove_all(dir.File("JOB1"));
      fs::remove_all(dir.File("JOB1.MOVED"));
      shell->Clear();
    }
  }
}

}  // namespace
}  // namespace jobtest
