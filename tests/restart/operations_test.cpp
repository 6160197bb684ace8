// A farm left alone: tasks that errored on their nodes are retried
// (elsewhere first), a node that keeps failing a job is barred from it,
// nodes that declare their capabilities get only the task types they can
// do, and a restart counts the retries back from the event log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/namekey.h"
#include "console/farmlists.h"
#include "job/schedule.h"
#include "log/completedlogs.h"
#include "log/restart.h"
#include "log/savelog.h"
#include "node/nodefiles.h"
#include "platform/files.h"
#include "tests/node/scripted_node.h"
#include "tests/restart/farmfixture.h"
#include "tests/support/globalsguard.h"

namespace {

using namespace farmtest;
using testing_support::ScriptedNode;

class OperationsTest : public FarmFixture {
 protected:
  OperationsTest() { bCanProcessJobs = 1; }

  void Cycle() {
    Nodes.SearchNewNodes();
    Nodes.ServiceNodes();
    scheduler.ScheduleTasks(Jobs, Nodes, ScheduleSettings{});
  }
  // A registered, active node; the tasks the step gave it wait in NAME.IN.
  ScriptedNode& Activate(const std::string& name, std::uint16_t rating = 500, std::uint32_t caps = 1) {
    nodes.emplace_back(dir.Dir(), name);
    ScriptedNode& node = nodes.back();
    node.Register(rating, caps);
    Nodes.SearchNewNodes();
    EXPECT_EQ(node.Take()->wMsg, nmNetHandshakesToInactive);
    node.Send(nmNodeActivating);
    Nodes.ServiceNodes();
    return node;
  }
  // The task the node was sent, if any.
  static std::optional<Task> Given(ScriptedNode& node) {
    const std::optional<NetPacket> packet = node.Take();
    if (!packet || (packet->wMsg != nmNetRequestNewJobTask && packet->wMsg != nmNetRequestCurrentJobTask))
      return std::nullopt;
    return Task{packet->wArg, packet->dwArg};
  }
  // The node fails its task with `code`; the master takes the report.
  void Fail(ScriptedNode& node, std::uint16_t code) {
    ASSERT_TRUE(node.Send(nmNodeReportTaskError, code, 0));
    Nodes.ServiceNodes();
  }
  void Complete(ScriptedNode& node) {
    ASSERT_TRUE(node.Send(nmNodeTaskComplete, 0, 1));
    Nodes.ServiceNodes();
  }
  // Forgets every job and node, files included, for the next case.
  void Reset() {
    while (::Job* job = Jobs.Pop()) {
      platform::RemoveTree(job->JobDirectory());
      delete job;
    }
    while (Node* node = Nodes.Pop()) {
      DeleteNodeFiles(node->szName);
      delete node;
    }
    nodes.clear();
  }
  int ErrorRecords(const std::string& job) const {
    const std::string log = LogText(job);
    int n = 0;
    for (std::size_t at = log.find("E ", 0); at != std::string::npos; at = log.find("\nE ", at + 1)) ++n;
    return n;
  }

  testing_support::GlobalsGuard globals;
  Scheduler scheduler;
  std::deque<ScriptedNode> nodes;
};

// ----------------------------------------------------------------- retries

TEST_F(OperationsTest, AnErroredTaskIsRetriedUpToTheSettingThenErrored) {
  struct Case {
    std::uint16_t retries;
    int errors;            // the node's errors, one after the other
    _TaskState expected;   // the task afterwards
  };
  const Case cases[] = {
      {0, 1, tsErrored}, {2, 1, tsWaiting}, {2, 2, tsWaiting}, {2, 3, tsErrored}, {5, 3, tsWaiting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Retries=" << c.retries << " errors=" << c.errors);
    WinApp::wRetries = c.retries;
    ::Job* job = AddJob("SHOT", Renders(1));
    ScriptedNode& node = Activate("NODE1");
    for (int n = 0; n < c.errors; ++n) {
      Cycle();
      ASSERT_TRUE(Given(node)) << "error " << n;
      Fail(node, tecRenderError);
    }
    EXPECT_EQ(job->_taskState(0, 0), c.expected);
    EXPECT_EQ(job->lErrors(), c.expected == tsErrored ? 1u : 0u);
    EXPECT_EQ(ErrorRecords("SHOT"), c.errors);  // every error keeps its record
    EXPECT_EQ(job->State, c.expected == tsErrored ? jsErrored : jsProcessing);
    Reset();
  }
}

TEST_F(OperationsTest, ARetryGoesToAnotherIdleNodeFirst) {
  WinApp::wRetries = 2;
  ::Job* job = AddJob("SHOT", Renders(2));
  ScriptedNode& fast = Activate("FAST", 900);
  ScriptedNode& slow = Activate("SLOW", 100);
  Cycle();
  ASSERT_EQ(Given(fast)->lIndex, 0u);
  ASSERT_EQ(Given(slow)->lIndex, 1u);
  Fail(fast, tecRenderError);
  Complete(slow);
  Cycle();
  // FAST chooses first but passes its own failure over; SLOW takes it.
  EXPECT_FALSE(Given(fast));
  EXPECT_EQ(Given(slow)->lIndex, 0u);
  Fail(slow, tecRenderError);
  Cycle();
  // Both have failed it: the first idle node takes it.
  EXPECT_EQ(Given(fast)->lIndex, 0u);
  Complete(fast);
  EXPECT_EQ(job->State, jsComplete);
}

TEST_F(OperationsTest, TheOnlyIdleNodeRetriesItsOwnFailure) {
  WinApp::wRetries = 1;
  AddJob("SHOT", Renders(1));
  ScriptedNode& node = Activate("NODE1");
  Cycle();
  ASSERT_TRUE(Given(node));
  Fail(node, tecRenderError);
  Cycle();
  EXPECT_EQ(Given(node)->lIndex, 0u);
}

TEST_F(OperationsTest, TheMastersOwnCodesErrorATaskWhateverTheRetries) {
  WinApp::wRetries = 3;
  ::Job* job = AddJob("SHOT", Renders(1));
  ScriptedNode& node = Activate("NODE1");
  Cycle();
  ASSERT_TRUE(Given(node));
  Nodes["NODE1"]->AbortTask(tecGeneralTaskError);  // the operator's abort
  EXPECT_EQ(job->_taskState(0, 0), tsErrored);
}

// --------------------------------------------------------------- bad nodes

TEST_F(OperationsTest, ANodeFailingAJobTooOftenInARowIsBarredFromIt) {
  struct Case {
    std::uint16_t limit;
    const char* reports;  // 'E' an error, 'C' a completion, in turn
    bool barred;
  };
  const Case cases[] = {
      {0, "EEEEE", false}, {3, "EE", false}, {3, "EEE", true}, {3, "EECEE", false}, {1, "CE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "NodeFailLimit=" << c.limit << " " << c.reports);
    WinApp::wNodeFailLimit = c.limit;
    WinApp::wRetries = 0;
    shell->errorLines.clear();
    ::Job* job = AddJob("SHOT", Renders(10));
    ScriptedNode& node = Activate("BAD");
    for (const char* r = c.reports; *r; ++r) {
      Cycle();
      ASSERT_TRUE(Given(node));
      if (*r == 'E') Fail(node, tecProcessNotFound);
      else Complete(node);
    }
    EXPECT_EQ(job->NodeBarred(FoldedNameKey("bad")), c.barred);
    const auto said = std::count_if(shell->errorLines.begin(), shell->errorLines.end(),
                                    [](const std::string& l) { return l.find("#308") != std::string::npos; });
    EXPECT_EQ(said, c.barred ? 1 : 0) << testing::PrintToString(shell->errorLines);
    Cycle();
    EXPECT_EQ(Given(node).has_value(), !c.barred);
    const std::vector<NodeRow> rows = NodeRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].barredFrom, c.barred ? std::vector<std::string>{"SHOT"} : std::vector<std::string>{});
    Reset();
  }
}

TEST_F(OperationsTest, RequeuingTheJobLiftsTheBar) {
  WinApp::wNodeFailLimit = 1;
  ::Job* job = AddJob("SHOT", Renders(2));
  ScriptedNode& node = Activate("BAD");
  Cycle();
  ASSERT_TRUE(Given(node));
  Fail(node, tecProcessNotFound);
  Cycle();
  ASSERT_FALSE(Given(node));
  job->RequeueErrors();
  Cycle();
  EXPECT_TRUE(Given(node));
}

// ------------------------------------------------------------ capabilities

TEST_F(OperationsTest, ANodeDeclaringItsCapabilitiesGetsOnlyTheTypesItCanDo) {
  struct Case {
    std::uint32_t caps;
    std::uint32_t type;
    bool given;
  };
  constexpr std::uint32_t kDeclares = capRenders | capDeclares;
  const Case cases[] = {
      {capRenders, ttNetToDisk, true},  {capRenders, ttNetToVtr, true},  // no declaration: every type
      {0, ttDiskToNet, true},           {0, ttRender, false},
      {kDeclares, ttNetToDisk, false},  {kDeclares, ttDiskToNet, false}, {kDeclares, ttNetToMovie, false},
      {kDeclares, ttNetToVtr, false},   {kDeclares, ttVtrToNet, false},  {kDeclares, ttRender, true},
      {kDeclares | capStores, ttNetToDisk, true}, {kDeclares | capStores, ttNetToMovie, true},
      {kDeclares | capStores, ttNetToVtr, false}, {kDeclares | capRecords, ttVtrToNet, true},
      {kDeclares | capRecords, ttDiskToNet, false}, {capDeclares, ttRender, false},
      {kDeclares, 7, true},  // a type of no class of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "caps " << std::hex << c.caps << " type " << std::dec << c.type);
    AddJob("SHOT", MakeJob({Proc(1, c.type)}));
    ScriptedNode& node = Activate("NODE1", 500, c.caps);
    Cycle();
    EXPECT_EQ(Given(node).has_value(), c.given);
    Reset();
  }
}

TEST_F(OperationsTest, ATaskGivenBackForLackOfCapabilitiesWaitsForAnotherNode) {
  ::Job* job = AddJob("SHOT", RendersInto(1, ttNetToDisk));
  ScriptedNode& plain = Activate("PLAIN", 900);
  Cycle();
  ASSERT_EQ(Given(plain)->wProcess, 0u);
  Complete(plain);
  Cycle();
  ASSERT_EQ(Given(plain)->wProcess, 1u);
  Fail(plain, tecLacksCapabilities);
  EXPECT_EQ(job->_taskState(1, 0), tsWaiting);
  EXPECT_EQ(job->lErrors(), 0u);
  Cycle();
  EXPECT_FALSE(Given(plain));  // not offered that type again in its session
  ScriptedNode& store = Activate("STORE", 100, capRenders | capDeclares | capStores);
  Cycle();
  EXPECT_FALSE(Given(plain));
  EXPECT_EQ(Given(store)->wProcess, 1u);
}

// ------------------------------------------------------------------ restart

TEST_F(OperationsTest, ARestartCountsTheRetriesBackFromTheLog) {
  struct Case {
    std::uint16_t retries;
    std::vector<std::uint32_t> codes;  // each an assignment and an end with that code
    _TaskState expected;
    std::uint16_t failures;  // counted for its next error
  };
  const Case cases[] = {
      {2, {28}, tsWaiting, 1},
      {2, {28, 29}, tsWaiting, 2},
      {2, {28, 28, 28}, tsErrored, 0},
      {2, {28, 28, 28, 28}, tsWaiting, 1},  // requeued by the operator after the third
      {0, {28}, tsErrored, 0},
      {2, {2}, tsWaiting, 0},
      {2, {28, 7}, tsWaiting, 1},
      {2, {28, 20}, tsErrored, 0},
      {2, {28, 20, 28}, tsWaiting, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Retries=" << c.retries << " " << testing::PrintToString(c.codes));
    WinApp::wRetries = c.retries;
    ::Job* job = AddJob("SHOT", Renders(1));
    std::string log;
    for (const std::uint32_t code : c.codes) log += Rec('A', 0, 0, "N1") + Rec('E', 0, 0, "N1", code);
    WriteLog("SHOT", log);
    ASSERT_EQ(ReadJobLog(job), 1);
    EXPECT_EQ(job->_taskState(0, 0), c.expected);
    EXPECT_EQ(job->Failures(Task{0, 0}), c.failures);
    EXPECT_EQ(job->ErroredOn(Task{0, 0}, FoldedNameKey("N1")), c.failures != 0);
    Reset();
  }
}

TEST_F(OperationsTest, ARetryCountedBackErrorsTheTaskAtTheSameErrorAsWithoutARestart) {
  WinApp::wRetries = 2;
  ::Job* job = AddJob("SHOT", Renders(1));
  WriteLog("SHOT", Rec('A', 0, 0, "NODE1") + Rec('E', 0, 0, "NODE1", 28) + Rec('A', 0, 0, "NODE1") +
                       Rec('E', 0, 0, "NODE1", 28));
  ASSERT_EQ(ReadJobLog(job), 1);
  ScriptedNode& node = Activate("NODE1");
  Cycle();
  ASSERT_TRUE(Given(node));
  Fail(node, tecRenderError);
  EXPECT_EQ(job->_taskState(0, 0), tsErrored);
}

}  // namespace

namespace {

using namespace farmtest;

class ErrorsViewTest : public FarmFixture {};

// The errors of a job end with the log its node kept of each errored task;
// a log reached through a link out of the job directory is not read.
TEST_F(ErrorsViewTest, ShowsTheTaskLogOfEachErroredTask) {
  ::Job* job = AddJob("SHOT", Renders(3));
  WriteLog("SHOT", Rec('A', 1, 0, "N1") + Rec('E', 1, 0, "N1", 28) + Rec('A', 2, 0, "N1") + Rec('E', 2, 0, "N1", 29));
  ASSERT_EQ(ReadJobLog(job), 1);
  platform::MakeDirectory(dir.File("SHOT/TASKLOGS"));
  dir.Write("SHOT/TASKLOGS/proc0-frame1.log", "Command: false\nEnded: exit status 1\n");
  const auto errors = [&] {
    job->Log.cFilter = 'E';
    char path[512];
    job->Log.SaveLog(job, path, sizeof path, 1);
    return dir.Read("LOGS.DIR/SHOT.TMP");
  };
  const std::string shown = errors();
  EXPECT_NE(shown.find("Task logs of the errored tasks:\r\n\r\nFrame 1  Render  Error 28 - Error rendering frame\r\n"
                       "Command: false\r\nEnded: exit status 1\r\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Frame 2  Render"), std::string::npos) << shown;  // no log kept

  testing_support::TempDir outside;
  outside.Write("proc0-frame2.log", "secret");
  platform::RemoveTree(dir.File("SHOT/TASKLOGS"));
  ASSERT_EQ(symlink(outside.path().c_str(), dir.File("SHOT/TASKLOGS").c_str()), 0);
  EXPECT_EQ(errors().find("secret"), std::string::npos);
  EXPECT_EQ(errors().find("Task logs"), std::string::npos);
}

}  // namespace

namespace {

using namespace farmtest;

class KeptTaskLogsTest : public FarmFixture {
 protected:
  bool Kept(const std::string& log) const {
    return std::filesystem::exists(dir.File("LOGS.DIR/TASKLOGS.DIR/" + log + "/proc0-frame1.log"));
  }
  // Removes the job `name` as the clean-up does when it is finished.
  void Remove(const std::string& name, bool withTaskLog = true) {
    ::Job* job = AddJob(name, Renders(2));
    if (withTaskLog) {
      platform::MakeDirectory(dir.File(name + "/TASKLOGS"));
      dir.Write(name + "/TASKLOGS/proc0-frame1.log", "Ended: exit status 1\n");
    }
    job->MarkForRemoval();
    Jobs.Cleanup();
  }
};

// A removed job's task logs are kept beside its formatted log, under its
// number, and go when that log goes.
TEST_F(KeptTaskLogsTest, GoWithTheFormattedLogOfTheirJob) {
  Remove("SHOT");
  ASSERT_TRUE(std::filesystem::exists(dir.File("LOGS.DIR/SHOT.000")));
  EXPECT_TRUE(Kept("SHOT.000"));
  Remove("SHOT");
  EXPECT_TRUE(Kept("SHOT.000"));
  EXPECT_TRUE(Kept("SHOT.001"));
  // The log aged out (or deleted by hand): the next ageing drops its task logs.
  platform::RemoveFile(dir.File("LOGS.DIR/SHOT.000"));
  Remove("OTHER", false);
  EXPECT_FALSE(Kept("SHOT.000"));
  EXPECT_TRUE(Kept("SHOT.001"));
  // Completed Jobs deletes the log and its task logs together.
  for (const CompletedLog& log : ListCompletedLogs(LogsDirectory()))
    if (log.file == "SHOT.001") {
      EXPECT_EQ(DeleteCompletedLog(LogsDirectory(), log), 0);
    }
  EXPECT_FALSE(Kept("SHOT.001"));
  EXPECT_TRUE(std::filesystem::exists(dir.File("LOGS.DIR/OTHER.000")));
}

}  // namespace
