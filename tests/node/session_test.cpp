// A node's session through real files: the handshake, activation, tasks and
// their completion and error roads, crashes and disconnection.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "node/nodefiles.h"
#include "tests/node/node_fixture.h"

namespace testing_support {
namespace {

using Session = NodeLinkTest;

// 0x80000005 has bits at both ends of its 32, so keeping just the low 16 would fail the
// comparison.
TEST_F(Session, HandshakeTakesTheRegistrationValues) {
  ScriptedNode agent = Agent("NODE1");
  agent.Register(/*rating=*/450, /*caps=*/0x80000005, /*ram=*/16, /*virt=*/200);
  Cycle();
  Node* node = nodes["NODE1"];
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->bState, INACTIVE);
  EXPECT_EQ(node->wRating, 450);
  EXPECT_EQ(node->dwCaps, 0x80000005u);
  EXPECT_EQ(node->wRAM, 16);
  EXPECT_EQ(node->wVirtMem, 200);
  EXPECT_TRUE(agent.Registered());
  std::optional<NetPacket> handshake = agent.Take();
  ASSERT_TRUE(handshake);
  EXPECT_EQ(handshake->wMsg, nmNetHandshakesToInactive);
  EXPECT_TRUE(shell.errorLines.empty());
  EXPECT_EQ(shell.redraws["NODE1"], 1);
  EXPECT_TRUE(shell.menuEnabled[200]);
}

// Registrations that are refused: the node's files are deleted, and the node
// object disconnects itself in the next cycle and is removed.
TEST_F(Session, RefusedRegistrations) {
  struct Case {
    const char* what;
    void (*prepare)(ScriptedNode&);
    int message;  // the error reported, 0 for none
  } cases[] = {
      {"wrong version", [](ScriptedNode& a) { a.Register(300, 1, 16, 32, /*version=*/2); }, 273},
      {"no OUT", [](ScriptedNode& a) { a.WriteRegistration(300); }, 0},
      {"short NEW", [](ScriptedNode& a) {
         // An OUT file has to be there first: without one the refusal is the silent one of the
         // case above, and the one-byte NEW would not be what is tested.
         a.WriteOut("");
         std::FILE* f = std::fopen(a.Path(kExtNew).c_str(), "wb");
         std::fputs("\x01", f);
         std::fclose(f);
       }, 272},
      {"IN left from an earlier session", [](ScriptedNode& a) {
         a.Register(300);
         std::fclose(std::fopen(a.Path(kExtIn).c_str(), "wb"));
       }, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.Clear();
    ScriptedNode agent = Agent("NODE1");
    c.prepare(agent);
    // Only the search runs here, not a whole cycle, so the refused node can still be seen as
    // MUFFIN before the two calls further down take it away.
    nodes.SearchNewNodes();
    ASSERT_NE(nodes["NODE1"], nullptr);
    EXPECT_EQ(nodes["NODE1"]->bState, MUFFIN);
    EXPECT_TRUE(agent.AllFilesGone());
    EXPECT_EQ(shell.errorLines.size(), c.message ? 1u : 0u);
    EXPECT_TRUE(!c.message || shell.HasError(c.message));
    // The order matters: servicing lets the node disconnect itself, and the window update then
    // takes it off the list, which also turns the menu entry off.
    nodes.ServiceNodes();
    nodes.UpdateNodeWindows();
    EXPECT_EQ(nodes.lCount, 0);
    EXPECT_FALSE(shell.menuEnabled[200]);
  }
}

TEST_F(Session, WrongVersionIsAnsweredWithADisconnectRequest) {
  ScriptedNode agent = Agent("NODE1");
  agent.Register(300, 1, 16, 32, /*version=*/2);
  // The node stands outside the list and is attached by hand: after SearchNewNodes no file of a
  // refused node is left, so the answer could not be read there. AttachNode gives 0 for a refusal.
  Node node("NODE1");
  EXPECT_EQ(node.AttachNode(), 0);
  std::optional<NetPacket> answer = agent.Take();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->wMsg, nmNetRequestsNodeDisconnect);
  EXPECT_EQ(answer->wArg, 1);
  EXPECT_FALSE(agent.Registered());
}

TEST_F(Session, ActivationAndMessagesOutsideATask) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Attach(agent);

  // An inactive node ignores everything but activation, silently.
  Report(agent, nmNodeDeactivating);
  EXPECT_EQ(node->bState, INACTIVE);
  EXPECT_EQ(bRunScheduler, 0);
  EXPECT_TRUE(shell.errorLines.empty());
  Report(agent, nmNodeActivating);
  EXPECT_EQ(node->bState, ACTIVE);
  EXPECT_EQ(bRunScheduler, 1);

  // An active node takes no message at all.
  Report(agent, nmNodeDeactivating);
  EXPECT_EQ(node->bState, ACTIVE);
  // The whole list is compared, so exactly one error may have been reported; 13 is the number of
  // nmNodeDeactivating, the very message an inactive node ignores.
  EXPECT_EQ(shell.ErrorTexts(), std::vector<std::string>{"Unknown message 13 node <NODE1>"});
}

TEST_F(Session, TaskCompletedAtOnce) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  NetPacket sent = Give(node, agent, job, 3);
  EXPECT_EQ(sent.wMsg, nmNetRequestNewJobTask);
  EXPECT_EQ(sent.wArg, 0);
  EXPECT_EQ(sent.dwArg, 3u);
  EXPECT_STREQ(sent.szJobName, "JOB1");
  EXPECT_EQ(node->bState, PROCESSING);
  EXPECT_EQ(job.nActiveTasks(), 1);

  Report(agent, nmNodeSendsUpdatedStatus, 0x1242);  // percent in the low 8 bits
  EXPECT_EQ(node->bPercent, 0x42);
  EXPECT_EQ(node->bState, PROCESSING);

  // Activation has already set this flag. Without the reset, the check for 1 below would pass even
  // if completion never asked for the scheduler.
  bRunScheduler = 0;
  Report(agent, nmNodeTaskComplete, 0, 125);
  EXPECT_EQ(node->bState, ACTIVE);
  EXPECT_FALSE(node->bHasTask);
  EXPECT_EQ(node->bPercent, 100);
  // The job stays attached after a good completion. That is what lets the next task go out as
  // nmNetRequestCurrentJobTask without a name; the error roads clear the pointer instead.
  EXPECT_EQ(node->pJob, &job);
  EXPECT_EQ(bRunScheduler, 1);
  EXPECT_EQ(job._taskState(0, 3), tsDone);
  EXPECT_EQ(job.nActiveTasks(), 0);
  EXPECT_EQ(job.lCpuTime(), 125u);
  EXPECT_EQ(Events(job), (std::vector<LoggedEvent>{{'A', 3, "NODE1", 0}, {'C', 3, "NODE1", 125}}));

  // The next task of the same job goes out without the name.
  sent = Give(node, agent, job, 4);
  EXPECT_EQ(sent.wMsg, nmNetRequestCurrentJobTask);
  EXPECT_EQ(sent.szJobName[0], '\0');
  EXPECT_EQ(sent.dwArg, 4u);
}

TEST_F(Session, TaskCompletedThroughHoldingAndWriting) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  Give(node, agent, job, 5);

  // No room above the reserve: the node holds, however long it stays silent.
  WinApp::wResDiskSpace = 4096;
  // Free space equal to the reserve is not enough: at 4096 the node holds, and the one byte more
  // set further down lets it write.
  SetFreeBytes(4096);
  // Only the low 16 bits of 0x10030 reach minVM: 0x30, or 48. The processor time does not come
  // from here but from the write completion, where 77 is reported.
  Report(agent, nmNodeTaskCompleteNeedWrite, 0, 0x10030);
  EXPECT_EQ(node->bState, HOLDING);
  EXPECT_EQ(node->bPercent, 100);
  EXPECT_EQ(job.minVM, 0x30);
  for (int i = 0; i < 3; ++i) {
    // Each step is longer than the longest time-out, 210000 for the lowest rating, so a node
    // counted as working would be marked crashed in the first round.
    clock.ticks += 1000000;
    Cycle();
  }
  EXPECT_EQ(node->bState, HOLDING);
  EXPECT_FALSE(node->bCrashed);
  EXPECT_FALSE(agent.Take());

  SetFreeBytes(4097);
  Cycle();
  EXPECT_EQ(node->bState, WRITING);
  std::optional<NetPacket> write = agent.Take();
  ASSERT_TRUE(write);
  EXPECT_EQ(write->wMsg, nmNetRequestWrite);

  Report(agent, nmNodeWriteComplete, 0, 77);
  EXPECT_EQ(node->bState, ACTIVE);
  EXPECT_EQ(job._taskState(0, 5), tsDone);
  EXPECT_EQ(job.lCpuTime(), 77u);
  EXPECT_EQ(job.nActiveTasks(), 0);
  EXPECT_TRUE(shell.errorLines.empty());
}

// The free space is compared with the reserve in 64 bits: a drive with
// 4 GB + 100 bytes free has room above a reserve of 200 bytes.
TEST_F(Session, FreeSpaceOfLargeDrivesDoesNotWrap) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  Give(node, agent, job, 5);
  WinApp::wResDiskSpace = 200;
  // Cut to 32 bits this would be 100, less than the reserve of 200, and the node would stay
  // HOLDING.
  SetFreeBytes((1ull << 32) + 100);
  Report(agent, nmNodeTaskCompleteNeedWrite);
  EXPECT_EQ(node->bState, WRITING);
}

TEST_F(Session, UnreadableFreeSpaceKeepsTheNodeHoldingAndIsReportedOnce) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  Give(node, agent, job, 5);
  FailFreeSpace(EIO);
  Report(agent, nmNodeTaskCompleteNeedWrite);
  // The lookup is tried again in this cycle and fails again, so a report made at each attempt
  // would give two lines instead of one.
  Cycle();
  EXPECT_EQ(node->bState, HOLDING);
  EXPECT_EQ(shell.errorLines.size(), 1u);
  EXPECT_TRUE(shell.HasError(297));
  // Without a reserve there is nothing to look up: the node may write.
  WinApp::wResDiskSpace = -1;
  Cycle();
  EXPECT_EQ(node->bState, WRITING);
}

TEST_F(Session, HoldingNodeWhoseJobWasDeletedDropsItsResult) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  Give(node, agent, job, 2);
  SetFreeBytes(0);
  Report(agent, nmNodeTaskCompleteNeedWrite);
  job.State = jsDeleted;
  Cycle();
  EXPECT_EQ(node->bState, ACTIVE);
  EXPECT_FALSE(node->bHasTask);
  EXPECT_EQ(node->pJob, nullptr);
  std::optional<NetPacket> dump = agent.Take();
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->wMsg, nmNetRequestDumpWrite);
  EXPECT_EQ(Events(job).back(), (LoggedEvent{'E', 2, "NODE1", 7}));
  EXPECT_EQ(job.nActiveTasks(), 0);
}

// Every road on which a task goes back to its job: the code decides whether
// it is queued again (7, 24) or errored; the node ends in `after`.
TEST_F(Session, ErrorRoads) {
  struct Case {
    const char* what;
    std::vector<NetPacket> reports;  // sent one per cycle after the task was given
    std::uint16_t code;
    NodeState after;
    _TaskState task;
    std::uint16_t minVM;
  };
  auto packet = [](std::uint16_t msg, std::uint16_t arg = 0, std::uint32_t dw = 0) {
    NetPacket p;
    p.Set(msg, arg, dw, nullptr);
    return p;
  };
  const NetPacket needWrite = packet(nmNodeTaskCompleteNeedWrite);
  const NetPacket deactivating = packet(nmNodeDeactivating);
  // Message 19 is split by its first argument. With 24 the reported 3 is not used and minVM
  // becomes 33, one more than the node's 32; with 28 the low 16 bits of 0x50040 are taken, giving
  // 0x40. The last two cases log code 7 although their packets carry 0.
  const Case cases[] = {
      {"job error", {packet(18, 12)}, 12, ACTIVE, tsErrored, 0},
      {"out of memory: needs one MB more than the node has", {packet(19, 24, 3)}, 24, ACTIVE, tsWaiting, 33},
      {"task error with the memory it needs", {packet(19, 28, 0x50040)}, 28, ACTIVE, tsErrored, 0x40},
      {"write error", {needWrite, packet(31, 22)}, 22, ACTIVE, tsErrored, 0},
      {"deactivating while writing", {needWrite, deactivating}, 7, INACTIVE, tsWaiting, 0},
      {"dump while writing", {needWrite, packet(20)}, 7, INACTIVE, tsWaiting, 0},
  };
  // Earlier nodes and jobs stay in place through the loop, so each case takes its own names and
  // frame: N0 with J0 and frame 0, then N1 with J1 and frame 1.
  std::uint32_t frame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedNode agent = Agent("N" + std::to_string(frame));
    Node* node = Activate(agent);
    Job& job = MakeJob(("J" + std::to_string(frame)).c_str());
    Give(node, agent, job, frame);
    for (const NetPacket& p : c.reports) {
      Report(agent, p.wMsg, p.wArg, p.dwArg);
      agent.Take();  // the write permission, when there is one
    }
    EXPECT_EQ(node->bState, c.after);
    EXPECT_FALSE(node->bHasTask);
    EXPECT_EQ(node->pJob, nullptr);
    EXPECT_EQ(job._taskState(0, frame), c.task);
    EXPECT_EQ(job.minVM, c.minVM);
    EXPECT_EQ(job.nActiveTasks(), 0);
    EXPECT_EQ(Events(job).back(), (LoggedEvent{'E', frame, node->szName, c.code}));
    ++frame;
  }
}

TEST_F(Session, HoldingNodeGivesBackItsTaskWhenDeactivating) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  Give(node, agent, job, 1);
  // This has to come before the completion is reported; with room available the node would go on
  // to WRITING and miss the state under test.
  SetFreeBytes(0);
  Report(agent, nmNodeTaskCompleteNeedWrite);
  Report(agent, nmNodeDumpTaskDeactivating);
  EXPECT_EQ(node->bState, INACTIVE);
  EXPECT_EQ(job._taskState(0, 1), tsWaiting);
}

// A message the state does not expect is reported; the node keeps its state
// and its task.
TEST_F(Session, UnexpectedMessagesWhileTasked) {
  struct Case {
    NodeState state;
    std::uint16_t msg;
    const char* text;
  } cases[] = {
      {PROCESSING, 13, "Unexpected message 13 at TASKED node NODE1"},
      {HOLDING, 12, "Unexpected HOLDWRITE message 12 node <NODE1>"},
      {WRITING, 12, "Unexpected WRITE message 12 node <NODE1>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptedNode agent = Agent("NODE1");
    Node* node = Activate(agent);
    Job& job = MakeJob(("J" + std::to_string(c.state)).c_str());
    Give(node, agent, job, 0);
    // Only the HOLDING case may lack room; 1000 bytes are above the reserve in force here, so the
    // WRITING case gets its permission at once.
    SetFreeBytes(c.state == HOLDING ? 0 : 1000);
    if (c.state != PROCESSING) Report(agent, nmNodeTaskCompleteNeedWrite);
    agent.Take();
    ASSERT_EQ(node->bState, c.state);
    shell.Clear();
    Report(agent, c.msg);
    EXPECT_EQ(shell.ErrorTexts(), std::vector<std::string>{c.text});
    EXPECT_EQ(node->bState, c.state);
    EXPECT_TRUE(node->bHasTask);
    EXPECT_EQ(job._taskState(0, 0), tsAssigned);
    // The next case registers the same node name, so this node must be disconnected and cleared
    // away first.
    node->DisconnectNode(tecUserCancel);
    Cycle();
  }
}

// The limit is 210000 divided by the rating, raised to 300 where it comes out smaller, and only a
// longer silence counts. Rating 350 gives 600, so 600 passes and 601 is a crash; rating 5000 gives
// 42, which becomes 300.
TEST_F(Session, CrashTimeOutByRating) {
  struct Case {
    std::uint16_t rating;
    std::uint32_t silent;
    bool crashed;
  } cases[] = {
      {100, 2100, false}, {100, 2101, true},   // 210000 / 100
      {350, 600, false},  {350, 601, true},
      {700, 300, false},  {700, 301, true},
      {5000, 300, false}, {5000, 301, true},   // never below 300 seconds
      {0, 209999, false}, {0, 210001, true},   // rating 0 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rating " << c.rating << ", silent " << c.silent);
    Node node("NODE1");
    node.wRating = c.rating;
    node.bState = PROCESSING;
    node.dwLastHeard = clock.ticks;
    clock.ticks += c.silent;
    // Cleared here so that the last check shows CheckNodeCrash setting it, and setting it only
    // when the node is found crashed.
    node.bChanged = false;
    EXPECT_EQ(node.CheckNodeCrash(), c.crashed);
    EXPECT_EQ(node.bChanged, c.crashed);
  }
}

TEST_F(Session, SilentNodeIsMarkedCrashedOnlyInWorkingStates) {
  ScriptedNode agent = Agent("NODE1");
  // Rating 100 allows 2100 ticks of silence, so the 100000 below are far too many for a working
  // node, and 2101 later on are just one too many.
  Node* node = Activate(agent, 100);
  clock.ticks += 100000;
  Cycle();
  EXPECT_FALSE(node->bCrashed);  // idle nodes are never overdue

  Job& job = MakeJob();
  Give(node, agent, job, 0);
  clock.ticks += 2101;
  Cycle();
  EXPECT_TRUE(node->bCrashed);
  EXPECT_TRUE(node->bHasTask);  // marked only: the task stays

  // Heard from again, it is no longer crashed.
  Report(agent, nmNodeSendsUpdatedStatus, 10);
  EXPECT_FALSE(node->bCrashed);
}

TEST_F(Session, LinkErrorSilencesTheNodeUntilItIsDisconnected) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  Give(node, agent, job, 0);
  agent.WriteOut("short");
  Cycle();
  EXPECT_EQ(node->bErrors, errShortRead);
  agent.WriteOut("");
  // A valid completion is offered in vain: with bErrors set the node is not read, so the task
  // stays assigned.
  Report(agent, nmNodeTaskComplete, 0, 5);
  EXPECT_EQ(node->bState, PROCESSING);  // not read
  EXPECT_EQ(job._taskState(0, 0), tsAssigned);
}

TEST_F(Session, VanishedFileDisconnectsTheNodeAndRequeuesItsTask) {
  for (const char* ext : {kExtOut, kExtIn}) {
    SCOPED_TRACE(ext);
    ScriptedNode agent = Agent("NODE1");
    Node* node = Activate(agent);
    Job& job = MakeJob(ext);
    Give(node, agent, job, 0);
    std::remove(agent.Path(ext).c_str());
    // A missing NAME.IN shows on the next send.
    if (std::string(ext) == kExtIn) node->SendPacket(nmNetRequestWrite, 0, 0, nullptr, 1);
    // Servicing without the window update leaves the node object in the list, so its flag and the
    // requeued task can be looked at before it is removed.
    nodes.ServiceNodes();
    EXPECT_TRUE(node->bDisconnecting);
    EXPECT_EQ(job._taskState(0, 0), tsWaiting);
    EXPECT_EQ(Events(job).back(), (LoggedEvent{'E', 0, "NODE1", 7}));
    EXPECT_TRUE(agent.AllFilesGone());
    nodes.UpdateNodeWindows();
    EXPECT_EQ(nodes["NODE1"], nullptr);
  }
}

TEST_F(Session, DisconnectionInEveryState) {
  const NodeState states[] = {INACTIVE, ACTIVE, PROCESSING, HOLDING, WRITING};
  for (NodeState state : states) {
    SCOPED_TRACE(static_cast<int>(state));
    ScriptedNode agent = Agent("NODE1");
    Node* node = Attach(agent);
    Job& job = MakeJob(("J" + std::to_string(state)).c_str());
    if (state != INACTIVE) Report(agent, nmNodeActivating);
    if (state >= PROCESSING) Give(node, agent, job, 0);
    SetFreeBytes(state == HOLDING ? 0 : 1000);
    // This line must serve both HOLDING and WRITING, so it depends on the order of NodeState:
    // WRITING has to come before HOLDING, and PROCESSING before both. Free space, set one line up,
    // decides which of the two is reached.
    if (state >= WRITING) Report(agent, nmNodeTaskCompleteNeedWrite);
    ASSERT_EQ(node->bState, state);
    node->DisconnectNode(tecUserCancel);
    EXPECT_TRUE(agent.AllFilesGone());
    EXPECT_FALSE(node->bHasTask);
    if (state >= PROCESSING) {
      EXPECT_EQ(job._taskState(0, 0), tsWaiting);
      EXPECT_EQ(Events(job).back(), (LoggedEvent{'E', 0, "NODE1", 7}));
    }
    nodes.ServiceNodes();  // a disconnecting node is left alone
    nodes.Cleanup();
    EXPECT_EQ(nodes.lCount, 0);
  }
  EXPECT_TRUE(shell.errorLines.empty());
}

TEST_F(Session, TaskAfterAGivenBackOneCarriesTheJobNameAgain) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  Give(node, agent, job, 0);
  // The error clears the node's job pointer, so although the job is the same, the next task must
  // name it again.
  Report(agent, nmNodeReportJobError, 7);
  NetPacket sent = Give(node, agent, job, 1);
  EXPECT_EQ(sent.wMsg, nmNetRequestNewJobTask);
  EXPECT_STREQ(sent.szJobName, "JOB1");
}

TEST_F(Session, FailedHandOverLeavesEverythingAsItWas) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  Job& job = MakeJob();
  agent.WriteOut("");
  std::FILE* in = std::fopen(agent.Path(kExtIn).c_str(), "wb");
  // An IN file with content means the agent has not fetched the last packet, so the send inside
  // AssignTask fails.
  std::fputs("not taken yet", in);
  std::fclose(in);
  Task task{0, 0};
  // AssignTask may not leave anything recorded when its send fails. Otherwise a task would be
  // counted as active with nobody working on it.
  EXPECT_EQ(node->AssignTask(&job, task), 0);
  EXPECT_TRUE(shell.HasError(269));
  EXPECT_EQ(node->bState, ACTIVE);
  EXPECT_EQ(node->pJob, nullptr);
  EXPECT_EQ(job.nActiveTasks(), 0);
  EXPECT_TRUE(Events(job).empty());
}

}  // namespace
}  // namespace testing_support
