#pragma once
// A shared directory in a temporary folder, a fake clock, a recording shell
// whose nodes count their redraws, a node container, and a job of ten render
// frames: enough for a node to register, work and disconnect through real files.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "job/job.h"
#include "log/joblog.h"
#include "node/nodecont.h"
#include "node/nodefactory.h"
#include "platform/clock.h"
#include "tests/node/scripted_node.h"
#include "tests/support/recordingshell.h"
#include "tests/support/tempdir.h"

namespace testing_support {

// A node whose window redraws are counted by name.
class CountingNode : public Node {
 public:
  CountingNode(const char* name, std::map<std::string, int>& redraws) : Node(name), redraws_(redraws) {}
  void UpdateDisplay(int) override { ++redraws_[szName]; }

 private:
  std::map<std::string, int>& redraws_;
};

// A recording shell and the node factory it stands for: its nodes count
// their redraws, and every node asked for is recorded.
class NodeShell : public RecordingShell {
 public:
  std::unique_ptr<Node> CreateNode(const char* name) {
    createdNodes.push_back(name);
    return createNodes ? std::make_unique<CountingNode>(name, redraws) : nullptr;
  }

  std::map<std::string, int> redraws;
  std::vector<std::string> createdNodes;
  bool createNodes = true;  // false: CreateNode fails (returns null)
};

// One event record of a job's log.
struct LoggedEvent {
  char event;
  unsigned long frame;
  std::string node;
  unsigned long value;
  bool operator==(const LoggedEvent&) const = default;
};

class NodeLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousShell_ = &TheShell();
    SetShell(&shell);
    SetNodeFactory([this](const char* name) { return shell.CreateNode(name); });
    platform::SetClock(&clock);
    clock.ticks = 1000;
    savedDir_ = WinApp::szNetDir;
    savedDrive_ = WinApp::szNetDrive;
    savedReserve_ = WinApp::wResDiskSpace;
    WinApp::szNetDir = dir.Dir();
    WinApp::szNetDrive.clear();
    WinApp::wResDiskSpace = 0;
    bRunScheduler = 0;
    SetFreeBytes(1ull << 30);
    SetFreeSpaceReader(&ReadFakeFreeSpace);
  }

  void TearDown() override {
    SetFreeSpaceReader(nullptr);
    SetShell(previousShell_);
    SetNodeFactory({});
    platform::SetClock(nullptr);
    WinApp::szNetDir = savedDir_;
    WinApp::szNetDrive = savedDrive_;
    WinApp::wResDiskSpace = savedReserve_;
  }

  // What the shared drive's free space reads as from now on: a figure, or a failure.
  static void SetFreeBytes(unsigned long long bytes) {
    fakeFreeBytes = bytes;
    fakeFreeSpaceError = 0;
  }
  static void FailFreeSpace(int err) { fakeFreeSpaceError = err; }

  ScriptedNode Agent(const std::string& name) { return ScriptedNode(dir.Dir(), name); }

  // The node container's steps of one poll cycle.
  void Cycle() {
    nodes.SearchNewNodes();
    nodes.ServiceNodes();
    nodes.UpdateNodeWindows();
    nodes.Cleanup();
  }

  // Registers `agent`, runs a cycle and takes the handshake packet.
  Node* Attach(ScriptedNode& agent, std::uint16_t rating = 300) {
    agent.Register(rating);
    Cycle();
    std::optional<NetPacket> handshake = agent.Take();
    EXPECT_TRUE(handshake && handshake->wMsg == nmNetHandshakesToInactive);
    return nodes[agent.name().c_str()];
  }

  // Attaches `agent` and makes it active.
  Node* Activate(ScriptedNode& agent, std::uint16_t rating = 300) {
    Node* node = Attach(agent, rating);
    agent.Send(nmNodeActivating);
    Cycle();
    return node;
  }

  // A loaded job `name` of ten render frames 0 to 9, all of them the goal.
  Job& MakeJob(const char* name = "JOB1");
  // Writes the job file of such a job for `job` and loads it.
  void LoadJob(Job& job);

  // Hands frame `frame` of `job` to `node` as the scheduler does, and lets
  // the agent take the packet.
  NetPacket Give(Node* node, ScriptedNode& agent, Job& job, std::uint32_t frame);

  // Sends a packet from the agent and runs a cycle.
  void Report(ScriptedNode& agent, std::uint16_t msg, std::uint16_t wArg = 0, std::uint32_t dwArg = 0) {
    ASSERT_TRUE(agent.Send(msg, wArg, dwArg));
    Cycle();
  }

  // The records of the job's event log.
  std::vector<LoggedEvent> Events(const Job& job);

  TempDir dir;
  NodeShell shell;
  platform::FakeClock clock;
  NodeContainer nodes;
  std::vector<std::unique_ptr<Job>> jobs;

 private:
  static int ReadFakeFreeSpace(const std::string&, unsigned long long& bytes) {
    bytes = fakeFreeBytes;
    return fakeFreeSpaceError;
  }
  static inline unsigned long long fakeFreeBytes = 0;
  static inline int fakeFreeSpaceError = 0;

  Shell* previousShell_ = nullptr;
  std::string savedDir_, savedDrive_;
  std::int32_t savedReserve_ = 0;
};

}  // namespace testing_support
