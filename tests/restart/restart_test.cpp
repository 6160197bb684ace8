// The restart: reading the job list, replaying event logs onto task states,
// requeueing tasks that were out, and leaving the job list as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "log/joblist.h"
#include "log/restart.h"
#include "tests/restart/farmfixture.h"

namespace {

using namespace farmtest;

// A test takes one of two routes: it writes JOBLIST.TXT and calls RestartProcessing or
// LoadJobList, or it adds a job with AddJob and replays that one log with ReadJobLog. Nodes is
// empty unless a test adds a node, and this decides whether a task that was out waits again or
// goes back to its node.
class RestartTest : public FarmFixture {
 protected:
  void WriteList(const std::string& text) { dir.Write("JOBLIST.TXT", text); }
  std::vector<std::string> JobNames() {
    std::vector<std::string> names;
    for (long i = 0; i < Jobs.lCount; ++i) names.push_back(Jobs.GetPtr(i)->szName);
    return names;
  }
  // Matches a whole progress text, line breaks included, not a part of one.
  bool Progressed(const std::string& text) const {
    const auto& texts = shell.shell.progressTexts;
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST(JobListNameTest, NameEndsAtFirstBlankControlOrNonAscii) {
  // A line that starts with a blank gives an empty name, which is how the " 2 Jobs" header is kept
  // from naming a job. The literal with \x7F is split in two because the B after it would
  // otherwise be read as a further hex digit of the escape.
  struct Case {
    const char* line;
    const char* name;
  } cases[] = {
      {"JOB1\r\n", "JOB1"}, {"JOB1 old\r\n", "JOB1"}, {"JOB1\told", "JOB1"},
      {" 2 Jobs\r\n", ""},  {"\r\n", ""},             {"", ""},
      {"JO\x7F" "B", "JO"}, {"JOB\x80X", "JOB"},      {"JOB1", "JOB1"},
  };
  for (const Case& c : cases) EXPECT_EQ(JobListName(c.line), c.name) << c.line;
}

TEST_F(RestartTest, ListedJobsLoadInOrderAndListStaysAsRead) {
  for (const char* name : {"JOB1", "JOB2", "JOB9"}) WriteJob(name, Renders(2));
  // JOB9 has a valid job file but is indented, so its name is empty and it is not loaded. Text
  // after the blank or tab behind JOB2 and JOB1 is ignored, and the two load in list order, not by
  // name.
  const std::string list = " 3 Jobs\r\n\r\n  JOB9\r\nJOB2 old\r\nJOB1\tx\r\n Error: Only 2 jobs\r\n";
  WriteList(list);
  EXPECT_EQ(RestartProcessing(), 1);
  EXPECT_EQ(JobNames(), (std::vector<std::string>{"JOB2", "JOB1"}));
  EXPECT_EQ(dir.Read("JOBLIST.TXT"), list);
  EXPECT_EQ(bRestarting, 0);
  EXPECT_TRUE(Progressed("Loading job: JOB2"));
  EXPECT_TRUE(Progressed("Job: JOB1\nScanning log file"));
  // Outside the restart the list is written again.
  RecordJobList();
  // The rewritten list holds just the count and the names of the loaded jobs; the trailing words
  // and the skipped JOB9 are gone.
  EXPECT_EQ(dir.Read("JOBLIST.TXT"), " 2 Jobs\r\nJOB2\r\nJOB1\r\n");
}

TEST_F(RestartTest, NamesThatCanNotNameAJobDirectoryAreReportedOnceAndSkipped) {
  testing_support::TempDir outside;
  outside.Write("x", "not the farm's");
  // A loadable job file outside the farm, so that following one of the bad names would find a real
  // job instead of failing for lack of a file.
  ASSERT_EQ(0, jobwriter::WriteJobFile(outside.File("x.JOB"), Renders(1)));
  const std::string before = outside.Read("x") + outside.Read("x.JOB");
  WriteJob("GOOD", Renders(1));
  // The last component of the other folder's path behind "../", a relative way out of the shared
  // directory; the list also has the absolute path to the same place.
  const std::string rel = "../" + outside.path().substr(outside.path().rfind('/') + 1);
  const std::string list = " 6 Jobs\r\n..\r\n" + rel + "\r\n" + outside.File("x") + "\r\nGOOD\r\n" +
                           "A.B\r\n" + std::string(40, '.') + "\r\n";
  WriteList(list);
  RestartProcessing();
  EXPECT_EQ(JobNames(), std::vector<std::string>{"GOOD"});
  // One line per bad line, the long one (read in two parts) too; none tried.
  std::vector<int> lines;
  for (const std::string& text : shell->ErrorTexts()) {
    // "in line " has 8 characters, so the number starts right behind it and stoi stops at the
    // first character that is no digit.
    if (text.rfind("Bad job name", 0) == 0) lines.push_back(std::stoi(text.substr(text.find("in line ") + 8)));
  }
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 6, 7})) << ::testing::PrintToString(shell->errorLines);
  EXPECT_FALSE(shell->HasError(261));
  EXPECT_EQ(outside.Read("x") + outside.Read("x.JOB"), before);
  // Just x and x.JOB: no log or other file was created beside them.
  EXPECT_EQ(2u, std::distance(std::filesystem::directory_iterator(outside.path()), {}));
}

// Jobs accepted before are taken up with accepting off (it bars new
// notices only); a job that can't be loaded is left out but stays listed.
TEST_F(RestartTest, ListedJobsResumeWithAcceptingOffAndRefusedOnesStayListed) {
  WriteJob("JOB1", Renders(1));
  const std::string list = " 2 Jobs\r\nJOB1\r\nGONE\r\n";
  WriteList(list);
  bCanAddJobs = 0;
  RestartProcessing();
  EXPECT_EQ(JobNames(), std::vector<std::string>{"JOB1"});
  EXPECT_FALSE(shell->HasError(259));
  EXPECT_TRUE(shell->HasError(264));
  EXPECT_EQ(dir.Read("JOBLIST.TXT"), list);
}

TEST_F(RestartTest, MissingListLoadsNothingSilently) {
  // A cancelled load returns 0 too, so the empty job container and the silent shell are checked as
  // well.
  EXPECT_EQ(LoadJobList(), 0);
  EXPECT_EQ(Jobs.lCount, 0);
  EXPECT_TRUE(shell->errorLines.empty());
}

TEST_F(RestartTest, CancelStopsLoadingButLoadedJobsAreReplayed) {
  WriteJob("JOB1", Renders(1));
  WriteJob("JOB2", Renders(1));
  WriteLog("JOB1", Rec('A', 0, 0, "N1") + Rec('C', 0, 0, "N1", 30));
  // Cancelled from the start: the line being read is finished, then loading stops.
  WriteList("JOB1\r\nJOB2\r\n");
  // Stays set for the restart further down, which therefore also loads JOB1 alone.
  shell->cancelProgress = true;
  EXPECT_EQ(LoadJobList(), 0);
  EXPECT_EQ(JobNames(), std::vector<std::string>{"JOB1"});
  while (Job* job = Jobs.Pop()) delete job;

  // Loading outside a restart rewrote the list; the restart reads the old one.
  WriteList("JOB1\r\nJOB2\r\n");
  RestartProcessing();
  ASSERT_EQ(JobNames(), std::vector<std::string>{"JOB1"}) << ::testing::PrintToString(shell->errorLines);
  // The 30 comes from the completion record, so the log was replayed although loading was
  // cancelled. That record ends the job's one frame, which makes the job complete.
  EXPECT_EQ(Jobs.GetPtr(0)->lCpuTime(), 30u);
  EXPECT_EQ(Jobs.GetPtr(0)->State, jsComplete);
}

// No node is known here, so a task whose last event is an assignment goes back to waiting and the
// replay logs an end with value 7 for it. In REDONE the second assignment also takes back the 10
// of the earlier completion. A completion counts only for a task that is out: NOASSIGN gets
// nothing from its 99, and TWICE keeps 10, not 50.
TEST_F(RestartTest, ReplayGivesEachTaskTheStateOfItsLastEvent) {
  struct Case {
    const char* name;
    std::string log;
    _TaskState state;
    std::uint32_t cpu;
    std::string appended;  // what the replay added to the log
  } cases[] = {
      {"DONE", Rec('A', 5, 0, "N1") + Rec('C', 5, 0, "N1", 125), tsDone, 125, ""},
      {"OUT", Rec('A', 5, 0, "N1"), tsWaiting, 0, Rec('E', 5, 0, "N1", 7)},
      {"ERRORED", Rec('A', 5, 0, "N1") + Rec('E', 5, 0, "N1", 20), tsErrored, 0, ""},
      {"REQUEUED", Rec('A', 5, 0, "N1") + Rec('E', 5, 0, "N1", 7) + Rec('A', 5, 0, "N2") + Rec('C', 5, 0, "N2", 40),
       tsDone, 40, ""},
      {"NOASSIGN", Rec('C', 5, 0, "N1", 99), tsWaiting, 0, ""},
      {"REDONE", Rec('A', 5, 0, "N1") + Rec('C', 5, 0, "N1", 10) + Rec('A', 5, 0, "N2"), tsWaiting, 0,
       Rec('E', 5, 0, "N2", 7)},
      {"RETRIED", Rec('A', 5, 0, "N1") + Rec('E', 5, 0, "N1", 20) + Rec('A', 5, 0, "N1"), tsWaiting, 0,
       Rec('E', 5, 0, "N1", 7)},
      {"TWICE", Rec('A', 5, 0, "N1") + Rec('C', 5, 0, "N1", 10) + Rec('C', 5, 0, "N1", 50), tsDone, 10, ""},
      {"STRANGE", Rec('A', 5, 0, "N1") + Rec('Z', 5, 0, "N1", 1) + Rec('C', 5, 0, "N1", 8), tsDone, 8, ""},
  };
  for (const Case& c : cases) {
    Job* job = AddJob(c.name, Renders(10));
    ASSERT_NE(job, nullptr);
    WriteLog(c.name, c.log);
    EXPECT_EQ(ReadJobLog(job), 1) << c.name;
    EXPECT_EQ(job->_taskState(0, 5), c.state) << c.name;
    EXPECT_EQ(job->lCpuTime(), c.cpu) << c.name;
    // The appended records can be compared as text because the fake clock stands at the time Rec
    // stamps.
    EXPECT_EQ(LogText(c.name), c.log + c.appended) << c.name;
    EXPECT_EQ(job->lErrors(), c.state == tsErrored ? 1u : 0u) << c.name;
  }
  EXPECT_TRUE(shell->errorLines.empty()) << ::testing::PrintToString(shell->errorLines);
}

TEST_F(RestartTest, TaskOutOnKnownNodeGoesBackToIt) {
  dir.Write("N1.IN", "");
  dir.Write("N1.OUT", "");
  // The node must be known before the replay; without it the same log ends in a waiting task, as
  // in the OUT case above.
  Node* node = Nodes.AddNewNode("N1");
  ASSERT_NE(node, nullptr);
  Job* job = AddJob("JOB1", Renders(10));
  const std::string log = Rec('A', 5, 0, "N1");
  WriteLog("JOB1", log);
  ReadJobLog(job);
  EXPECT_EQ(job->_taskState(0, 5), tsAssigned);
  EXPECT_TRUE(node->bHasTask);
  EXPECT_EQ(node->task.lIndex, 5u);
  // Giving the task back is logged as a new assignment, not as an end.
  EXPECT_EQ(LogText("JOB1"), log + Rec('A', 5, 0, "N1"));
}

TEST_F(RestartTest, TaskJobDoesNotHaveIsNeverSentToNode) {
  dir.Write("N1.IN", "");
  dir.Write("N1.OUT", "");
  Node* node = Nodes.AddNewNode("N1");
  ASSERT_NE(node, nullptr);
  Job* job = AddJob("JOB1", Renders(10));
  // Frame 1 of a process the job lacks, and a frame past the range.
  WriteLog("JOB1", Rec('A', 1, 8, "N1") + Rec('A', 10, 0, "N1"));
  EXPECT_EQ(ReadJobLog(job), 1);
  EXPECT_FALSE(node->bHasTask);
  EXPECT_EQ(job->nActiveTasks(), 0);
  // The node's inbox is still empty: no message was written for either record.
  EXPECT_EQ(dir.Read("N1.IN"), "");
}

TEST_F(RestartTest, TornLineCostsOnlyItself) {
  Job* job = AddJob("JOB1", Renders(10));
  // The crash tore the second completion; the restarted master went on.
  WriteLog("JOB1", Rec('A', 1, 0, "N1") + Rec('C', 1, 0, "N1", 100) + "C 2 0 N1 19\r\n" +
                       Rec('A', 3, 0, "N1") + Rec('C', 3, 0, "N1", 120));
  EXPECT_EQ(ReadJobLog(job), 1);
  EXPECT_EQ(job->_taskState(0, 1), tsDone);
  EXPECT_EQ(job->_taskState(0, 3), tsDone);
  // 100 from frame 1 and 120 from frame 3; the torn record, cut off within the year, adds nothing.
  EXPECT_EQ(job->lCpuTime(), 220u);
  EXPECT_EQ(shell->ErrorTexts(), std::vector<std::string>{"Bad log record: C 2 0 N1 19"});
}

TEST_F(RestartTest, UnreadableLogKeepsLoadedStates) {
  Job* job = AddJob("JOB1", Renders(2));
  WriteLog("JOB1", Rec('A', 0, 0, "N1") + Rec('C', 0, 0, "N1", 42));
  ASSERT_EQ(ReadJobLog(job), 1);
  platform::RemoveFile(dir.File("JOB1/JOB1.LOG"));
  // The states of the first replay must survive a log that can't be read, so they may not be reset
  // before the log has been opened.
  EXPECT_EQ(ReadJobLog(job), 0);
  EXPECT_EQ(job->lCpuTime(), 42u);
  EXPECT_EQ(job->_taskState(0, 0), tsDone);
  EXPECT_EQ(job->_taskState(0, 1), tsWaiting);
  EXPECT_TRUE(shell->HasError(257));
}

TEST_F(RestartTest, RestartResumesJobsInEveryState) {
  WriteJob("DONE", Renders(2));
  WriteLog("DONE", Rec('A', 0, 0, "N1") + Rec('C', 0, 0, "N1", 5) + Rec('A', 1, 0, "N2") +
                       Rec('C', 1, 0, "N2", 6));
  WriteJob("HALF", Renders(3));
  // Frame 0 failed, frame 1 is done and frame 2 was out on a node that is not known. Code 28 is
  // retried when WinApp::wRetries allows it, so the errored state expected below needs a setting
  // of 0.
  WriteLog("HALF", Rec('A', 0, 0, "N1") + Rec('E', 0, 0, "N1", 28) + Rec('A', 1, 0, "N2") +
                       Rec('C', 1, 0, "N2", 9) + Rec('A', 2, 0, "N1"));
  WriteJob("NEW", Renders(1));
  WriteList(" 3 Jobs\r\nDONE\r\nHALF\r\nNEW\r\n");
  RestartProcessing();
  ASSERT_EQ(JobNames(), (std::vector<std::string>{"DONE", "HALF", "NEW"}));

  Job* done = Jobs.GetPtr(0);
  EXPECT_EQ(done->State, jsComplete);
  // A job found complete by the replay is also marked for removal, but is still in the container
  // when the restart returns.
  EXPECT_EQ(done->bRemove, 1);
  EXPECT_EQ(done->lCpuTime(), 11u);

  Job* half = Jobs.GetPtr(1);
  // One errored frame does not make the job errored while another still waits.
  EXPECT_EQ(half->State, jsWaiting);
  EXPECT_EQ(half->_taskState(0, 0), tsErrored);
  EXPECT_EQ(half->_taskState(0, 1), tsDone);
  EXPECT_EQ(half->_taskState(0, 2), tsWaiting);
  // Frame 2 alone; the errored frame 0 is not counted as queued.
  EXPECT_EQ(half->GetFramesQueued(), 1u);
  EXPECT_EQ(half->lCpuTime(), 9u);

  // NEW was given no log, so its task keeps the state it was loaded with.
  Job* fresh = Jobs.GetPtr(2);
  EXPECT_EQ(fresh->State, jsWaiting);
  EXPECT_EQ(fresh->_taskState(0, 0), tsWaiting);
}

}  // namespace
