// The node container: the search for registrations, the order by rating,
// removal of disconnected nodes and the operator's disconnect commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>

#include "node/nodefiles.h"
#include "platform/files.h"
#include "tests/node/node_fixture.h"

namespace testing_support {
namespace {

using Container = NodeLinkTest;

std::vector<std::string> Order(NodeContainer& nodes) {
  std::vector<std::string> names;
  for (long i = 0; i < nodes.lCount; ++i) names.push_back(nodes.GetPtr(i)->szName);
  return names;
}

TEST_F(Container, NodesAreOrderedByRatingHighestFirst) {
  ScriptedNode a = Agent("A"), b = Agent("B"), c = Agent("C"), d = Agent("D");
  a.Register(100);
  b.Register(300);
  c.Register(300);
  Cycle();
  EXPECT_EQ(Order(nodes), (std::vector<std::string>{"B", "C", "A"}));
  // A later node moves in front of every lower rating, behind equal ones.
  d.Register(300);
  Cycle();
  EXPECT_EQ(Order(nodes), (std::vector<std::string>{"B", "C", "D", "A"}));
  EXPECT_EQ(nodes.GetPtr(3)->szName, std::string("A"));  // the cached position stays right
}

// Each registration moves the new node past every lower-rated neighbour
// before it, one by one, also where the list is out of rating order: a node
// left unplaced at the end (as a failed attach leaves one) stops a new node
// that rates no higher, and removals in between change the places.
TEST_F(Container, RegisteredNodesGoWhereNeighbourSwapsWouldTakeThem) {
  struct Listed {
    std::string name;
    std::uint16_t rating;
  };
  std::vector<Listed> model;
  const auto modelOrder = [&model] {
    std::vector<std::string> names;
    for (const Listed& listed : model) names.push_back(listed.name);
    return names;
  };
  std::mt19937 random(19);
  const auto rating = [&random] { return static_cast<std::uint16_t>(100 * (1 + random() % 5)); };
  std::vector<ScriptedNode> agents;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    Node* stray = nullptr;
    if (round % 2 == 1) {
      stray = new Node(("STRAY" + std::to_string(round)).c_str());
      stray->wRating = rating();
      nodes.Append(stray);
      model.push_back({stray->szName, stray->wRating});
    }
    for (int k = 0; k < 4; ++k) {  // taken in name order
      char name[9];
      std::snprintf(name, sizeof name, "N%d%d", round, k);
      agents.push_back(Agent(name));
      model.push_back({name, rating()});
      agents.back().Register(model.back().rating);
      for (std::size_t i = model.size() - 1; i > 0 && model[i - 1].rating < model[i].rating; --i)
        std::swap(model[i - 1], model[i]);
    }
    nodes.SearchNewNodes();
    EXPECT_EQ(Order(nodes), modelOrder());
    // The stray and one node somewhere in the list go in this cycle.
    const std::size_t gone = random() % model.size();
    nodes[model[gone].name.c_str()]->DisconnectNode(tecUserCancel);
    model.erase(model.begin() + static_cast<long>(gone));
    if (stray && !stray->bDisconnecting) {
      stray->DisconnectNode(tecUserCancel);
      std::erase_if(model, [stray](const Listed& listed) { return listed.name == stray->szName; });
    }
    nodes.ServiceNodes();
    nodes.UpdateNodeWindows();
    nodes.Cleanup();
    EXPECT_EQ(Order(nodes), modelOrder());
  }
}

TEST_F(Container, NamesAreLookedUpCaseSensitively) {
  ScriptedNode agent = Agent("Node1"), full = Agent("NODE1234");
  Attach(agent);
  Attach(full);
  EXPECT_NE(nodes["Node1"], nullptr);
  EXPECT_EQ(nodes["NODE1"], nullptr);
  EXPECT_EQ(nodes["Node"], nullptr);
  // Every character counts, also past the eighth.
  EXPECT_NE(nodes["NODE1234"], nullptr);
  EXPECT_EQ(nodes["NODE12345"], nullptr);
}

TEST_F(Container, NamesThatAreNoDosBaseNameAreRefusedOnceAndLeftAlone) {
  dir.Write("TOOLONGNAME.NEW", "registration");
  dir.Write("A.B.NEW", "registration");
  dir.Write("BAD\x1b[2J.NEW", "registration");
  Cycle();
  Cycle();
  EXPECT_EQ(nodes.lCount, 0);
  EXPECT_TRUE(shell.createdNodes.empty());
  std::vector<std::string> texts = shell.ErrorTexts();
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Node name <A.B.NEW> refused: not a DOS name of 1 to 8 characters",
                       "Node name <BAD?[2J.NEW> refused: not a DOS name of 1 to 8 characters",
                       "Node name <TOOLONGNAME.NEW> refused: not a DOS name of 1 to 8 characters",
                   }));
  EXPECT_EQ(dir.Read("TOOLONGNAME.NEW"), "registration");
  EXPECT_EQ(dir.Read("A.B.NEW"), "registration");
}

TEST_F(Container, NoMemoryForANodeDeletesItsFiles) {
  ScriptedNode agent = Agent("NODE1");
  agent.Register(300);
  shell.createNodes = false;
  Cycle();
  EXPECT_EQ(shell.ErrorTexts(), std::vector<std::string>{"Not enough memory to connect node <NODE1>"});
  EXPECT_TRUE(agent.AllFilesGone());
  EXPECT_EQ(nodes.lCount, 0);
}

TEST_F(Container, MenuItemFollowsWhetherAnyNodeIsThere) {
  ScriptedNode a = Agent("A"), b = Agent("B");
  Attach(a);
  EXPECT_TRUE(shell.menuEnabled[200]);
  Attach(b);
  nodes["A"]->DisconnectNode(tecUserCancel);
  Cycle();
  EXPECT_TRUE(shell.menuEnabled[200]);
  nodes["B"]->DisconnectNode(tecUserCancel);
  Cycle();
  EXPECT_FALSE(shell.menuEnabled[200]);
}

TEST_F(Container, ChangedNodesAreRedrawnOncePerCycle) {
  ScriptedNode agent = Agent("NODE1");
  Attach(agent);
  EXPECT_EQ(shell.redraws["NODE1"], 1);
  Cycle();
  EXPECT_EQ(shell.redraws["NODE1"], 1);
  Report(agent, nmNodeActivating);
  EXPECT_EQ(shell.redraws["NODE1"], 2);
}

TEST_F(Container, RegistrationOfANodeStillBeingRemovedWaitsOneCycle) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Attach(agent);
  node->DisconnectNode(tecUserCancel);  // the operator, between two cycles
  agent.Register(300);
  Cycle();  // the old session is removed; the registration stays
  EXPECT_EQ(nodes["NODE1"], nullptr);
  EXPECT_TRUE(agent.Exists(kExtNew));
  Cycle();
  ASSERT_NE(nodes["NODE1"], nullptr);
  EXPECT_EQ(nodes["NODE1"]->bState, INACTIVE);
  EXPECT_TRUE(agent.Registered());
  EXPECT_TRUE(shell.errorLines.empty());
}

TEST_F(Container, DisconnectSelectedNode) {
  ScriptedNode idle = Agent("IDLE"), busy = Agent("BUSY");
  Node* idleNode = Activate(idle);
  Node* busyNode = Activate(busy);
  Job& job = MakeJob();
  Give(busyNode, busy, job, 0);

  // No active window: nothing happens.
  EXPECT_EQ(nodes.DisconnectSelectedNode(), 0);

  // An idle node goes without a question.
  shell.activeNode = idleNode;
  EXPECT_EQ(nodes.DisconnectSelectedNode(), 0);
  EXPECT_TRUE(idleNode->bDisconnecting);
  EXPECT_TRUE(shell.questions.empty());

  // A node with a task: Cancel leaves it alone, Abort errors its task.
  shell.activeNode = busyNode;
  shell.disconnectAnswers = {3, 2};
  EXPECT_EQ(nodes.DisconnectSelectedNode(), 1);
  EXPECT_FALSE(busyNode->bDisconnecting);
  ASSERT_EQ(shell.questions.size(), 1u);
  EXPECT_EQ(shell.questions[0].kind, "disconnect");
  EXPECT_EQ(shell.questions[0].text, "BUSY");
  EXPECT_EQ(nodes.DisconnectSelectedNode(), 0);
  EXPECT_TRUE(busyNode->bDisconnecting);
  EXPECT_EQ(job._taskState(0, 0), tsErrored);
  EXPECT_EQ(Events(job).back(), (LoggedEvent{'E', 0, "BUSY", 20}));
}

TEST_F(Container, DisconnectSelectedNodeWithRequeue) {
  ScriptedNode busy = Agent("BUSY");
  Node* node = Activate(busy);
  Job& job = MakeJob();
  Give(node, busy, job, 0);
  shell.activeNode = node;
  shell.disconnectAnswers = {1};
  EXPECT_EQ(nodes.DisconnectSelectedNode(), 0);
  EXPECT_EQ(job._taskState(0, 0), tsWaiting);
  EXPECT_TRUE(busy.AllFilesGone());
}

class DisconnectAll : public NodeLinkTest {
 protected:
  // Three nodes with tasks (rating order: T1, T2, T3) and one without.
  void SetUp() override {
    NodeLinkTest::SetUp();
    Job& job = MakeJob();
    for (int i = 1; i <= 3; ++i) {
      agents.push_back(Agent("T" + std::to_string(i)));
      Give(Activate(agents.back(), static_cast<std::uint16_t>(1000 - i)), agents.back(), job, i);
    }
    agents.push_back(Agent("IDLE"));
    Activate(agents.back(), 1);
  }
  std::vector<std::string> Connected() {
    std::vector<std::string> names;
    for (long i = 0; i < nodes.lCount; ++i)
      if (!nodes.GetPtr(i)->bDisconnecting) names.push_back(nodes.GetPtr(i)->szName);
    return names;
  }
  std::vector<ScriptedNode> agents;
};

TEST_F(DisconnectAll, NoForTheFirstThenYesToAll) {
  shell.questionAnswers = {3, 2};  // No, Yes to All
  EXPECT_EQ(nodes.DisconnectAllNodes(), 0);
  EXPECT_EQ(Connected(), std::vector<std::string>{"T1"});
  ASSERT_EQ(shell.questions.size(), 2u);
  EXPECT_EQ(shell.questions[0].caption, "Disconnect Nodes");
  EXPECT_EQ(shell.questions[0].text, "Disconnect T1 and requeue task being processed?");
  EXPECT_EQ(shell.questions[0].options, AM_MULTIPLE);
  EXPECT_EQ(shell.questions[1].text, "Disconnect T2 and requeue task being processed?");
  EXPECT_EQ(jobs[0]->_taskState(0, 2), tsWaiting);
  EXPECT_EQ(jobs[0]->_taskState(0, 3), tsWaiting);
}

TEST_F(DisconnectAll, CancelLeavesTheRemainingNodesAlone) {
  shell.questionAnswers = {1, 4};  // Yes, Cancel
  EXPECT_EQ(nodes.DisconnectAllNodes(), 0);
  EXPECT_EQ(Connected(), (std::vector<std::string>{"T2", "T3", "IDLE"}));
}

TEST_F(DisconnectAll, EveryNodeGoesAfterYesToAll) {
  shell.questionAnswers = {2};
  EXPECT_EQ(nodes.DisconnectAllNodes(), 1);
  EXPECT_TRUE(Connected().empty());
  EXPECT_EQ(shell.questions.size(), 1u);
  for (const ScriptedNode& agent : agents) EXPECT_TRUE(agent.AllFilesGone()) << agent.name();
  // A second series asks afresh: the Yes to All is forgotten.
  Cycle();
  ScriptedNode late = Agent("LATE");
  Give(Activate(late), late, *jobs[0], 7);
  shell.questionAnswers = {3};
  EXPECT_EQ(nodes.DisconnectAllNodes(), 0);
  EXPECT_EQ(shell.questions.size(), 2u);
}

// A node that registers while a question is up, and is placed first by its
// rating, is disconnected as well: the walk starts afresh after a question
// that changed the list.
TEST_F(DisconnectAll, NodeThatArrivesWhileAskedGoesToo) {
  ScriptedNode late = Agent("LATE");
  bool registered = false;
  shell.whileAsking = [&] {
    if (registered) return;
    registered = true;
    late.Register(2000);
    Cycle();
  };
  shell.questionAnswers = {1, 1, 1};
  EXPECT_EQ(nodes.DisconnectAllNodes(), 1);
  EXPECT_TRUE(Connected().empty());
  EXPECT_TRUE(late.AllFilesGone());
}

TEST_F(Container, JobMadeWhereARemovedOneWasComesAsANewJob) {
  ScriptedNode agent = Agent("NODE1");
  Node* node = Activate(agent);
  std::optional<Job> slot;  // the second job is made at the first one's address
  slot.emplace("JOB1");
  LoadJob(*slot);
  const Job* first = &*slot;
  Give(node, agent, *slot, 0);
  Report(agent, nmNodeTaskComplete);
  slot.reset();
  slot.emplace("JOB2");
  LoadJob(*slot);
  ASSERT_EQ(&*slot, first);
  NetPacket sent = Give(node, agent, *slot, 1);
  EXPECT_EQ(sent.wMsg, nmNetRequestNewJobTask);
  EXPECT_STREQ(sent.szJobName, "JOB2");
}

}  // namespace
}  // namespace testing_support

namespace testing_support {
namespace {

// A master that died leaves its nodes' files behind; the next run removes the
// files of nodes it never accepted itself, so they register again. Of a node
// that registered again meanwhile only its earlier session's files go, and
// its registration attaches; so does one whose attach the dead master had
// begun (NAME.IN made, NAME.NEW not yet renamed). Everything else is left alone.
TEST_F(Container, StrandedNodesOfAnEarlierRunAreReleased) {
  dir.Write("OLD1.NOD", std::string(17, '\0'));
  dir.Write("OLD1.IN", "");
  dir.Write("OLD1.OUT", "");
  dir.Write("BACK.NOD", std::string(17, '\0'));
  dir.Write("BACK.IN", "");
  dir.Write("TOOLONGNAME.NOD", "kept");
  ScriptedNode back = Agent("BACK");
  back.Register(300);
  ScriptedNode half = Agent("HALF");
  half.Register(200);
  dir.Write("HALF.IN", "");
  nodes.ReleaseStrandedNodes();
  for (const char* gone : {"OLD1.NOD", "OLD1.IN", "OLD1.OUT", "BACK.NOD", "BACK.IN", "HALF.IN"})
    EXPECT_FALSE(platform::FileExists(dir.File(gone))) << gone;
  EXPECT_TRUE(back.Exists(kExtNew) && back.Exists(kExtOut));
  EXPECT_TRUE(half.Exists(kExtNew) && half.Exists(kExtOut));
  EXPECT_EQ(dir.Read("TOOLONGNAME.NOD"), "kept");
  EXPECT_EQ(shell.ErrorTexts(), (std::vector<std::string>{
      "Node <OLD1> was connected to an earlier run: its files are removed so it registers again"}));

  shell.Clear();
  Cycle();
  for (const char* name : {"BACK", "HALF"}) {
    ASSERT_NE(nodes[name], nullptr) << name;
    EXPECT_EQ(nodes[name]->bState, INACTIVE) << name;
  }
  EXPECT_TRUE(shell.errorLines.empty()) << testing::PrintToString(shell.errorLines);
}

}  // namespace
}  // namespace testing_support
