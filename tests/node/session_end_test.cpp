// Sessions that end under a task: a node restarted under its name, a node
// lost to the lost-node time-out. The task goes back to waiting, in the
// master and in what a restart reads from the event log; a restarted node's
// new session starts from nothing. Also the crash mark as the operator sees it.
#include <gtest/gtest.h>

#include "log/restart.h"
#include "platform/strings.h"
#include "tests/node/node_fixture.h"

namespace testing_support {
namespace {

class SessionEnd : public NodeLinkTest {
 protected:
  void SetUp() override {
    NodeLinkTest::SetUp();
    savedLostNodeSec_ = WinApp::dwLostNodeSec;
    WinApp::dwLostNodeSec = 120;
  }
  void TearDown() override {
    WinApp::dwLostNodeSec = savedLostNodeSec_;
    NodeLinkTest::TearDown();
  }

  // Gives `frame` of `job` to the active `node` and takes it to `state`
  // (PROCESSING, HOLDING or WRITING).
  void Work(Node* node, ScriptedNode& agent, Job& job, std::uint32_t frame, NodeState state) {
    Give(node, agent, job, frame);
    if (state == PROCESSING) return;
    SetFreeBytes(state == HOLDING ? 0 : 1000);
    Report(agent, nmNodeTaskCompleteNeedWrite);
    agent.Take();  // the write permission, when there is one
    ASSERT_EQ(node->bState, state);
  }

  // The state of `frame` after a restart replays the job's event log.
  _TaskState Replayed(const Job& job, std::uint32_t frame) {
    Job replay(job.szName);
    EXPECT_EQ(replay.LoadJobRec(), 0);
    EXPECT_EQ(ReadJobLog(&replay), 1);
    return static_cast<_TaskState>(replay._taskState(0, frame));
  }

 private:
  std::uint32_t savedLostNodeSec_ = 0;
};

const char* StateText(int id) {
  const char* text = platform::LoadString(id);
  return text ? text : "";
}

// However the session ended, the node failed nothing: its task is waiting
// again, and a restart of the master reads the same from the log.
TEST_F(SessionEnd, TaskOfAnEndedSessionGoesBackToWaiting) {
  enum class End { Restarted, Lost };
  struct Case {
    const char* what;
    NodeState state;
    End end;
  } cases[] = {
      {"restarted while processing", PROCESSING, End::Restarted},
      {"restarted while holding", HOLDING, End::Restarted},
      {"restarted while writing", WRITING, End::Restarted},
      {"lost while processing", PROCESSING, End::Lost},
      {"lost while writing", WRITING, End::Lost},
  };
  std::uint32_t frame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.Clear();
    ScriptedNode agent = Agent("N" + std::to_string(frame));
    Node* node = Activate(agent);
    Job& job = MakeJob(("J" + std::to_string(frame)).c_str());
    Work(node, agent, job, frame, c.state);
    shell.Clear();
    if (c.end == End::Restarted) {
      agent.Register(300);
      Cycle();
      EXPECT_TRUE(shell.errorLines.empty()) << testing::PrintToString(shell.errorLines);
      // The new registration waits for the next search; the old files are gone.
      EXPECT_TRUE(agent.Exists(kExtNew) && agent.Exists(kExtOut));
      EXPECT_FALSE(agent.Exists(kExtIn) || agent.Exists(kExtNod));
    } else {
      clock.ticks += 121;
      Cycle();
      EXPECT_EQ(shell.ErrorTexts(), std::vector<std::string>{
          "Node <" + agent.name() +
          "> lost: not heard from for 121 seconds while working; disconnected, its task requeued"});
      EXPECT_TRUE(agent.AllFilesGone());
    }
    EXPECT_EQ(nodes[agent.name().c_str()], nullptr);
    EXPECT_EQ(job._taskState(0, frame), tsWaiting);
    EXPECT_EQ(job.lErrors(), 0u);
    EXPECT_EQ(job.nActiveTasks(), 0);
    EXPECT_EQ(Events(job).back(), (LoggedEvent{'E', frame, agent.name(), tecUserCancel}));
    EXPECT_EQ(Replayed(job, frame), tsWaiting);
    ++frame;
  }
}

// The restarted node gets a session of its own: a fresh NAME.IN whose first
// packet is the handshake, and its first task names its job again.
TEST_F(SessionEnd, RestartedNodeStartsAFreshSession) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  Give(node, agent, job, 0);
  Report(agent, nmNodeTaskComplete);
  // The next task is sent, but the node dies before it takes it.
  Task next{0, 1};
  job.AssignTask(node, next);
  ASSERT_EQ(node->bState, PROCESSING);

  agent.Register(450);
  Cycle();
  Cycle();
  node = nodes["NODE1"];
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->bState, INACTIVE);
  EXPECT_EQ(node->wRating, 450);
  EXPECT_TRUE(agent.Registered());
  std::optional<NetPacket> first = agent.Take();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->wMsg, nmNetHandshakesToInactive);
  EXPECT_TRUE(shell.errorLines.empty()) << testing::PrintToString(shell.errorLines);

  Report(agent, nmNodeActivating);
  NetPacket sent = Give(node, agent, job, 1);
  EXPECT_EQ(sent.wMsg, nmNetRequestNewJobTask);
  EXPECT_STREQ(sent.szJobName, "JOB1");
  Report(agent, nmNodeTaskComplete);
  EXPECT_EQ(job._taskState(0, 1), tsDone);
}

// A node that went silent at work shows as CRASHED, with one error line each
// time it is marked; heard from again, it shows its state again.
TEST_F(SessionEnd, CrashedNodeIsShownAndReportedOnce) {
  WinApp::dwLostNodeSec = 0;
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent, 700);
  Job& job = MakeJob();
  Give(node, agent, job, 0);
  EXPECT_STREQ(StateText(node->StateString()), "PROCESSING");

  const std::vector<std::string> marked{"Node <NODE1> not heard from for 301 seconds while working: marked crashed"};
  clock.ticks += 301;
  Cycle();
  EXPECT_STREQ(StateText(node->StateString()), "CRASHED");
  EXPECT_EQ(shell.ErrorTexts(), marked);
  clock.ticks += 1000;
  Cycle();
  EXPECT_EQ(shell.ErrorTexts(), marked);
  EXPECT_TRUE(node->bHasTask);  // the mark alone takes nothing away

  Report(agent, nmNodeSendsUpdatedStatus, 40);
  EXPECT_STREQ(StateText(node->StateString()), "PROCESSING");
  shell.Clear();
  clock.ticks += 301;
  Cycle();
  EXPECT_EQ(shell.ErrorTexts(), marked);
}

// Who the lost-node time-out disconnects: a node holding a task in a working
// state, silent for longer than the setting, when the setting is on.
TEST_F(SessionEnd, LostNodeTimeOut) {
  struct Case {
    const char* what;
    std::uint32_t setting;
    NodeState state;  // ACTIVE: without a task
    std::uint32_t silent;
    bool lost;
    bool linkError = false;  // NAME.OUT unreadable first, so no packet is read
  } cases[] = {
      {"off", 0, PROCESSING, 1000000, false},
      {"at the limit", 120, PROCESSING, 120, false},
      {"past the limit", 120, PROCESSING, 121, true},
      {"past the limit while writing", 120, WRITING, 121, true},
      {"holding waits for room, however long", 120, HOLDING, 1000000, false},
      {"idle", 120, ACTIVE, 1000000, false},
      {"silenced by a link error", 120, PROCESSING, 121, true, true},
      {"longer than the crash time-out", 400, PROCESSING, 401, true},
  };
  std::uint32_t frame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WinApp::dwLostNodeSec = c.setting;
    ScriptedNode agent = Agent("N" + std::to_string(frame));
    Node* node = Activate(agent, 700);
    Job& job = MakeJob(("J" + std::to_string(frame)).c_str());
    if (c.state != ACTIVE) Work(node, agent, job, frame, c.state);
    if (c.linkError) {
      agent.WriteOut("short");
      Cycle();
      ASSERT_EQ(node->bErrors, errShortRead);
    }
    shell.Clear();
    clock.ticks += c.silent;
    Cycle();
    EXPECT_EQ(nodes[agent.name().c_str()] == nullptr, c.lost);
    EXPECT_EQ(shell.HasError(307), c.lost);
    if (c.lost) {
      EXPECT_EQ(job._taskState(0, frame), tsWaiting);
    }
    if (!c.lost && nodes[agent.name().c_str()]) nodes[agent.name().c_str()]->DisconnectNode(tecUserCancel);
    Cycle();
    ++frame;
  }
}

// A node held back for want of room has been silent for as long as it was
// held; its writing time counts from the permission.
TEST_F(SessionEnd, WritePermissionAfterALongHoldStartsTheSilenceAfresh) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent, 700);
  Job& job = MakeJob();
  Work(node, agent, job, 0, HOLDING);
  clock.ticks += 100000;
  Cycle();
  SetFreeBytes(1000);
  Cycle();
  ASSERT_EQ(node->bState, WRITING);
  Cycle();
  EXPECT_FALSE(node->bCrashed);
  EXPECT_EQ(nodes["NODE1"], node);
  clock.ticks += 121;
  Cycle();
  EXPECT_EQ(nodes["NODE1"], nullptr);
  EXPECT_EQ(job._taskState(0, 0), tsWaiting);
}

}  // namespace
}  // namespace testing_support
