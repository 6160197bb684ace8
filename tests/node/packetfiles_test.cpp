// Sending into NAME.IN, taking from NAME.OUT and deleting a node's files,
// against real files in a temporary shared directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "node/node.h"
#include "node/nodefilepaths.h"
#include "platform/files.h"
#include "tests/node/node_fixture.h"

namespace testing_support {
namespace {

class PacketFiles : public NodeLinkTest {
 protected:
  // The agent and the node share one name and so meet on the same files: what one writes, the
  // other reads.
  PacketFiles() : agent(Agent("NODE1")), node("NODE1") {}
  void SetUp() override {
    NodeLinkTest::SetUp();
    agent.WriteOut("");
    // Creates NODE1.IN empty. SendPacket writes into an existing file and reports a missing one,
    // so without this line the send tests would start in the error case.
    std::ofstream(agent.Path(kExtIn));
  }
  std::string Packet(std::uint16_t msg, std::uint16_t wArg = 0, std::uint32_t dwArg = 0) {
    NetPacket p;
    p.Set(msg, wArg, dwArg, nullptr);
    return PacketBytes(p);
  }
  ScriptedNode agent;
  Node node;
};

// Each row gives the content of NAME.OUT before the read, then what the read returns, leaves in
// the file, marks in bErrors and reports. A whole packet is 17 bytes. With 34 bytes the first
// packet is returned and the file is emptied, so message 23 is lost. With 16 bytes nothing is
// taken and the bytes stay where they are.
TEST_F(PacketFiles, OutIsReadOnePacketAtATimeAndEmptied) {
  struct Case {
    const char* what;
    std::string out;
    int taken;
    std::string left;
    std::uint8_t errors;
    int message;
  } cases[] = {
      {"empty", "", 0, "", 0, 0},
      {"one packet", Packet(39, 50), 1, "", 0, 0},
      {"two packets: the second is lost", Packet(39, 50) + Packet(23), 1, "", 0, 0},
      {"short", Packet(39, 50).substr(0, 16), 0, Packet(39, 50).substr(0, 16), errShortRead, 277},
      {"one byte", "x", 0, "x", errShortRead, 277},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.Clear();
    // One node serves all rows, so the error marks of the row before must go first.
    node.bErrors = 0;
    // Set to zero so that the check against clock.ticks, 1000 here, proves that this read stamped
    // the time.
    node.dwLastHeard = 0;
    agent.WriteOut(c.out);
    NetPacket p;
    EXPECT_EQ(node.GetWaitingMessage(&p), c.taken);
    EXPECT_EQ(agent.Content(kExtOut), c.left);
    EXPECT_EQ(node.bErrors, c.errors);
    // Message 0 in a row stands for no error line at all.
    EXPECT_EQ(shell.HasError(c.message), c.message != 0);
    EXPECT_EQ(shell.errorLines.size(), c.message ? 1u : 0u);
    if (c.taken) {
      EXPECT_EQ(p.wMsg, 39);
      EXPECT_EQ(p.wArg, 50);
      EXPECT_EQ(node.dwLastHeard, clock.ticks);
    }
  }
}

TEST_F(PacketFiles, OutThatIsGoneOrLockedByTheNode) {
  agent.WriteOut(Packet(23));
  {
    // While the agent holds the file the read fails with errOutAccess and one error line, and the
    // packet is still there afterwards.
    platform::SharedFile held = agent.HoldOut();
    ASSERT_TRUE(held.IsOpen());
    NetPacket p;
    EXPECT_EQ(node.GetWaitingMessage(&p), 0);
    EXPECT_EQ(node.bErrors, errOutAccess);
    ASSERT_EQ(shell.ErrorTexts().size(), 1u);
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the system's wording after the bracket open.
    EXPECT_EQ(shell.ErrorTexts()[0].rfind("Error 13(", 0), 0u) << shell.ErrorTexts()[0];
    EXPECT_NE(shell.ErrorTexts()[0].find("node <NODE1> path " + agent.Path(kExtOut)), std::string::npos);
    EXPECT_EQ(agent.Content(kExtOut), Packet(23));
  }
  // A missing NAME.OUT is told apart from a locked one: it marks errGone and adds no error line.
  std::remove(agent.Path(kExtOut).c_str());
  shell.Clear();
  node.bErrors = 0;
  NetPacket p;
  EXPECT_EQ(node.GetWaitingMessage(&p), 0);
  EXPECT_EQ(node.bErrors, errGone);
  EXPECT_TRUE(shell.errorLines.empty());
}

// The last argument of SendPacket is the quiet flag: 1 suppresses the report and the errInBusy
// mark when NAME.IN is busy, 0 lets both through. The return value is 0 either way.
TEST_F(PacketFiles, SendWritesIntoAnEmptyInOnly) {
  EXPECT_EQ(node.SendPacket(15, 2, 7, "JOB1", 0), 1);
  NetPacket expected;
  expected.Set(15, 2, 7, "JOB1");
  EXPECT_EQ(agent.Content(kExtIn), PacketBytes(expected));

  // The node has not taken it yet: a loud send reports the size, a quiet one
  // leaves no trace; the waiting packet stays either way.
  EXPECT_EQ(node.SendPacket(14, 0, 0, nullptr, 1), 0);
  EXPECT_TRUE(shell.errorLines.empty());
  EXPECT_EQ(node.bErrors, 0);
  EXPECT_EQ(node.SendPacket(14, 0, 0, nullptr, 0), 0);
  ASSERT_EQ(shell.ErrorTexts(), std::vector<std::string>{"IN full in SYNC, node <NODE1>, size 17"});
  EXPECT_EQ(node.bErrors, errInBusy);
  // Still the first packet, byte for byte: neither refused send overwrote or appended to it.
  EXPECT_EQ(agent.Content(kExtIn), PacketBytes(expected));
}

TEST_F(PacketFiles, SendToInThatIsLockedOrGone) {
  const std::string cantFind = "Can't find IN " + agent.Path(kExtIn);
  {
    // The lock lasts as long as this object, so the block must end before the file is removed and
    // the missing case is tried.
    platform::SharedFile held;
    ASSERT_EQ(held.Open(agent.Path(kExtIn), platform::SharedFile::Mode::ReadWrite), 0);
    EXPECT_EQ(node.SendPacket(26, 0, 0, nullptr, 1), 0);
    EXPECT_TRUE(shell.errorLines.empty());
    EXPECT_EQ(node.bErrors, 0);
    EXPECT_EQ(node.SendPacket(26, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(shell.ErrorTexts(), std::vector<std::string>{cantFind});
    EXPECT_EQ(node.bErrors, errInBusy);
  }
  // A missing NAME.IN is reported and marked even for a quiet send.
  std::remove(agent.Path(kExtIn).c_str());
  shell.Clear();
  node.bErrors = 0;
  EXPECT_EQ(node.SendPacket(26, 0, 0, nullptr, 1), 0);
  EXPECT_EQ(shell.ErrorTexts(), std::vector<std::string>{cantFind});
  EXPECT_EQ(node.bErrors, errGone);
}

TEST_F(PacketFiles, DeletingFilesThatAreAlreadyGoneReportsNothing) {
  // Adds NODE1.NEW to the IN and OUT from SetUp. NODE1.NOD is never made, so even the first
  // deletion meets a missing file.
  agent.WriteRegistration(300);
  DeleteNodeFiles("NODE1");
  EXPECT_TRUE(agent.AllFilesGone());
  DeleteNodeFiles("NODE1");
  EXPECT_TRUE(shell.errorLines.empty());
}

TEST_F(PacketFiles, FilesAreFoundWhateverTheCaseOfTheirName) {
  ScriptedNode lower = Agent("node2");
  lower.WriteOut(Packet(12));
  Node upper("NODE2");
  NetPacket p;
  EXPECT_EQ(upper.GetWaitingMessage(&p), 1);
  EXPECT_EQ(p.wMsg, 12);
  EXPECT_EQ(lower.Content(kExtOut), "");  // the packet taken is cut from that file
  // The reply goes into the node's own NAME.IN, not into a new one.
  std::ofstream(lower.Path(kExtIn));
  EXPECT_EQ(upper.SendPacket(23, 1, 7, nullptr, 0), 1);
  const auto reply = lower.Take();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->wMsg, 23);
  // A file under the master's spelling would mean the reply went where the agent, reading
  // node2.IN, never looks.
  EXPECT_FALSE(platform::FileExists(dir.File("NODE2.IN")));
  EXPECT_EQ(upper.bErrors, 0);
}

TEST(NodeFileIndex, HoldsTheListedNamesInAnyCaseAlsoWhenOneIsAddedAfterAQuestion) {
  NodeFileIndex index;
  index.Add("node1.OUT");
  index.Add("NODE1.new");
  EXPECT_TRUE(index.Holds("NODE1.OUT"));
  EXPECT_TRUE(index.Holds("Node1.New"));
  EXPECT_FALSE(index.Holds("NODE1.IN"));
  EXPECT_FALSE(index.Holds("NODE1"));  // a name, not a prefix
  // Added after lookups have been answered, one of them for this very name: the earlier "not held"
  // must not stick, and the older names must still be found.
  index.Add("Node1.In");
  EXPECT_TRUE(index.Holds("NODE1.IN"));
  EXPECT_TRUE(index.Holds("NODE1.OUT"));
}

TEST_F(PacketFiles, AnInvalidNameNeverReachesAFileOutsideTheSharedDirectory) {
  // The shared directory is a folder inside the temporary one; the victims
  // lie beside it.
  platform::MakeDirectory(dir.File("share"));
  WinApp::szNetDir = dir.File("share") + "/";
  for (const char* ext : {".IN", ".OUT", ".NOD", ".NEW"}) dir.Write(std::string("victim") + ext, "keep");
  // Joined to the shared directory this name would lead to share/../victim, which is where the
  // four files written above lie. They must all survive with their content.
  DeleteNodeFiles("../victim");
  for (const char* ext : {".IN", ".OUT", ".NOD", ".NEW"})
    EXPECT_EQ(dir.Read(std::string("victim") + ext), "keep") << ext;
}

}  // namespace
}  // namespace testing_support
