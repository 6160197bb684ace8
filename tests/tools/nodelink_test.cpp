// The agent's side of the node files: what it leaves in them is what the
// master's reading rules expect, and it backs off whenever the master may
// be in the middle of a file.
#include "tools/vlnode/nodelink.h"

#include <gtest/gtest.h>

#include "node/nodefiles.h"
#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "tests/support/tempdir.h"

namespace {

using Result = NodeLink::Result;

class NodeLinkTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  NodeLink link{dir.path(), "NODE1"};

  std::string Bytes(std::uint16_t msg, std::uint16_t arg, std::uint32_t dwarg, const char* job = nullptr) {
    NetPacket p;
    p.Set(msg, arg, dwarg, job);
    unsigned char b[NetPacket::kSize];
    p.ToBytes(b);
    return std::string(reinterpret_cast<char*>(b), sizeof b);
  }
  std::string File(const char* ext) { return dir.Read(std::string("NODE1.") + ext); }
  void Put(const char* ext, const std::string& data) { dir.Write(std::string("NODE1.") + ext, data); }
};

TEST_F(NodeLinkTest, RegistrationEmptiesOutAndWritesTheWholePacketIntoNew) {
  Put(kExtOut, "stale bytes of an old session");
  NetPacket reg;
  reg.Set(NetPacket::kRegistrationVersion, 700, 0x5, nullptr);
  reg.szJobName[0] = 32;
  reg.szJobName[1] = static_cast<char>(200);
  ASSERT_EQ(0, link.Register(reg));
  EXPECT_EQ("", File(kExtOut));
  const std::string registration = File(kExtNew);
  ASSERT_EQ(NetPacket::kSize, registration.size());
  EXPECT_EQ(std::string("\x01\x00\xBC\x02\x05\x00\x00\x00\x20\xC8", 10), registration.substr(0, 10));
  EXPECT_TRUE(link.Alive());
  EXPECT_FALSE(link.Accepted());
}

TEST_F(NodeLinkTest, SendWritesOnePacketOnlyIntoAnEmptyUnlockedOut) {
  Put(kExtOut, "");
  {
    // The master is reading or cutting the file: the node keeps off.
    platform::SharedFile master;
    ASSERT_EQ(0, master.Open(dir.File("NODE1.OUT"), platform::SharedFile::Mode::ReadWrite));
    EXPECT_EQ(Result::Busy, link.Send(NetPacket{}));
  }
  NetPacket done;
  done.Set(nmNodeTaskComplete, 0, 42, nullptr);
  EXPECT_EQ(Result::Done, link.Send(done));
  EXPECT_EQ(Bytes(nmNodeTaskComplete, 0, 42), File(kExtOut));
  // The master has not taken it yet: a second packet must not join it.
  EXPECT_EQ(Result::Busy, link.Send(NetPacket{}));
  EXPECT_EQ(Bytes(nmNodeTaskComplete, 0, 42), File(kExtOut));
  dir.Write("NODE1.OUT", "");
  EXPECT_EQ(Result::Done, link.Send(NetPacket{}));
}

TEST_F(NodeLinkTest, TakeEmptiesInAndLeavesALockedOrShortOneAlone) {
  EXPECT_EQ(Result::Gone, [&] { NetPacket p; return link.Take(p); }());
  Put(kExtIn, "");
  NetPacket packet;
  EXPECT_EQ(Result::Nothing, link.Take(packet));

  Put(kExtIn, Bytes(nmNetRequestNewJobTask, 2, 70000, "LONGJOBNAME"));
  {
    platform::SharedFile master;
    ASSERT_EQ(0, master.Open(dir.File("NODE1.IN"), platform::SharedFile::Mode::Write));
    EXPECT_EQ(Result::Busy, link.Take(packet));
    EXPECT_EQ(NetPacket::kSize, File(kExtIn).size());
  }
  ASSERT_EQ(Result::Done, link.Take(packet));
  EXPECT_EQ(nmNetRequestNewJobTask, packet.wMsg);
  EXPECT_EQ(2, packet.wArg);
  EXPECT_EQ(70000u, packet.dwArg);
  EXPECT_EQ("LONGJOBNA", std::string(packet.szJobName, 9));
  EXPECT_EQ("", File(kExtIn));

  Put(kExtIn, "short");
  EXPECT_EQ(Result::Failed, link.Take(packet));
  EXPECT_EQ("short", File(kExtIn));
}

TEST_F(NodeLinkTest, SessionEndsWhenTheMasterDeletesTheFiles) {
  struct Case {
    bool out, neu, nod;
    bool alive;
  };
  const Case cases[] = {
      {true, true, false, true},   // registered, not yet accepted
      {true, false, true, true},   // accepted: NEW renamed to NOD
      {false, false, true, false}, // OUT deleted (disconnected)
      {true, false, false, false}, // refused: NEW deleted, no NOD
      {true, false, true, true},   // accepted again
      {true, true, false, true},   // registered again after a session
  };
  for (const Case& c : cases) {
    link.Leave();
    link.RemoveLeftovers();
    if (c.out) Put(kExtOut, "");
    if (c.neu) Put(kExtNew, "x");
    if (c.nod) Put(kExtNod, "x");
    EXPECT_EQ(c.alive, link.Alive()) << c.out << c.neu << c.nod;
  }
}

TEST_F(NodeLinkTest, FilesAreFoundWhateverTheirCase) {
  dir.Write("node1.out", "");
  dir.Write("node1.nod", "x");
  EXPECT_TRUE(link.Alive());
  EXPECT_EQ(Result::Done, link.Send(NetPacket{}));
  EXPECT_EQ(NetPacket::kSize, dir.Read("node1.out").size());
}

TEST_F(NodeLinkTest, AMissingInIsLookedForInAnotherCaseAtMostOnceASecond) {
  platform::FakeClock clock;
  platform::SetClock(&clock);
  NetPacket packet;
  EXPECT_EQ(Result::Gone, link.Take(packet));
  dir.Write("node1.in", Bytes(nmNetHandshakesToInactive, 0, 0));
  EXPECT_EQ(Result::Gone, link.Take(packet));  // searched a moment ago
  clock.ms += 1000;
  EXPECT_EQ(Result::Done, link.Take(packet));
  EXPECT_EQ(nmNetHandshakesToInactive, packet.wMsg);
  // Once found it is looked at where it was found, at once.
  dir.Write("node1.in", Bytes(nmNetRequestWrite, 0, 0));
  EXPECT_EQ(Result::Done, link.Take(packet));
  EXPECT_EQ(nmNetRequestWrite, packet.wMsg);
  platform::SetClock(nullptr);
}

}  // namespace
