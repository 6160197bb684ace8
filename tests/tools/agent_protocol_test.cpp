// The vlnode agent against a master played by the test through the node
// files: the packets it sends, in order, and what it leaves on the drive. The
// agent runs on a stepped clock: the test acts while the agent sleeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "node/netpacket.h"
#include "platform/sharedfile.h"
#include "tests/support/steppedclock.h"
#include "tests/support/tempdir.h"
#include "tools/vljob/jobsubmit.h"
#include "tools/vlnode/agent.h"

namespace {

namespace fs = std::filesystem;

class AgentProtocolTest : public ::testing::Test {
 protected:
  AgentProtocolTest() {
    fs::create_directories(Net());
    SubmitOptions job;
    job.shared = Net();
    job.name = "SHOT";
    job.first = 1;
    job.last = 2;
    EXPECT_EQ("", Submit(job));
    fs::create_directories(Net() + "/SHOT/PROC0/OUTPUT1");
    fs::create_directories(Net() + "/SHOT/PROC1");
  }
  std::string Net() const { return temp.File("net"); }
  std::string File(const char* ext) const { return Net() + "/N1." + ext; }

  void StartAgent() {
    AgentOptions options;
    options.shared = Net();
    options.name = "N1";
    options.rating = 321;
    options.caps = 5;
    options.ram = 12;
    options.vm = 34;
    options.render = AgentOptions::Render::Builtin;
    options.store = temp.File("store");
    options.quiet = true;
    options.trace = trace_;
    const std::string work = temp.File("work");
    fs::create_directories(work);
    agent_ = std::make_unique<Agent>(options, work);
    clock_ = std::make_unique<testing_support::SteppedClock>([this] { status_ = agent_->Run(); },
                                                             [] { Agent::RequestStop(); });
  }
  bool WaitUntil(const std::function<bool()>& done) { return clock_->RunUntil(done); }
  // Stops the agent as SIGTERM does and lets it leave; its exit status.
  int StopAgent() {
    clock_->Finish();
    return status_;
  }

  // The master's side: one packet into N1.IN once it is empty, under the lock.
  void PutIn(std::uint16_t msg, std::uint16_t arg = 0, std::uint32_t dwarg = 0, const char* job = nullptr) {
    ASSERT_TRUE(WaitUntil([&] { return fs::file_size(File("IN")) == 0; }));
    NetPacket p;
    p.Set(msg, arg, dwarg, job);
    unsigned char bytes[NetPacket::kSize];
    p.ToBytes(bytes);
    platform::SharedFile in;
    ASSERT_TRUE(WaitUntil([&] { return in.Open(File("IN"), platform::SharedFile::Mode::Write) == 0; }));
    ASSERT_EQ(17, in.WriteAt(0, bytes, sizeof bytes));
  }
  // The next packet from N1.OUT other than progress reports; N1.OUT is
  // emptied as the master does. Fails the test when none comes.
  NetPacket NextOut() {
    for (;;) {
      std::optional<NetPacket> got;
      const bool came = WaitUntil([&] {
        std::error_code ec;
        if (fs::file_size(File("OUT"), ec) == 0 || ec) return false;
        platform::SharedFile out;
        // The agent never holds the lock on a file with a packet in it.
        EXPECT_EQ(0, out.Open(File("OUT"), platform::SharedFile::Mode::ReadWrite));
        unsigned char bytes[NetPacket::kSize];
        EXPECT_EQ(17, out.ReadAt(0, bytes, sizeof bytes));
        out.Truncate(0);
        got = NetPacket::FromBytes(bytes);
        return true;
      });
      if (!came) {
        ADD_FAILURE() << "no packet from the agent";
        return NetPacket{};
      }
      if (got->wMsg != nmNodeSendsUpdatedStatus) return *got;
      EXPECT_LE(got->wArg, 100);
    }
  }
  // Plays the registration up to the activation.
  void Attach() {
    StartAgent();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(File("NEW")); }));
    std::ifstream in(File("NEW"), std::ios::binary);
    std::string reg(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(17u, reg.size());
    // --caps 5, declared (0x100) with a store (0x200) and no recorder.
    EXPECT_EQ(std::string("\x01\x00\x41\x01\x05\x03\x00\x00\x0C\x22", 10), reg.substr(0, 10));
    EXPECT_TRUE(fs::exists(File("OUT")));
    std::ofstream(File("IN")).close();
    PutIn(nmNetHandshakesToInactive);
    fs::rename(File("NEW"), File("NOD"));
    EXPECT_EQ(nmNodeActivating, NextOut().wMsg);
  }

  testing_support::TempDir temp;
  std::string trace_;  // the agent's packet trace; empty: none
  std::unique_ptr<Agent> agent_;
  int status_ = -1;
  std::unique_ptr<testing_support::SteppedClock> clock_;  // destroyed first: the agent runs on it
};

TEST_F(AgentProtocolTest, RendersWritesOnlyWhenAllowedAndTakesTheNextTaskOfTheSameJob) {
  Attach();
  PutIn(nmNetRequestNewJobTask, 0, 1, "SHOT");
  EXPECT_EQ(nmNodeTaskCompleteNeedWrite, NextOut().wMsg);
  EXPECT_FALSE(fs::exists(Net() + "/SHOT/PROC0/OUTPUT1/indx0001.ppm"));
  PutIn(nmNetRequestWrite);
  EXPECT_EQ(nmNodeWriteComplete, NextOut().wMsg);
  EXPECT_TRUE(fs::exists(Net() + "/SHOT/PROC0/OUTPUT1/indx0001.ppm"));

  // Message 14 names no job: the agent keeps to its last one.
  PutIn(nmNetRequestCurrentJobTask, 0, 2);
  EXPECT_EQ(nmNodeTaskCompleteNeedWrite, NextOut().wMsg);
  PutIn(nmNetRequestDumpWrite);  // the result is dropped, nothing reported
  PutIn(nmNetRequestCurrentJobTask, 1, 1);  // Net-to-Disk needs no write
  const NetPacket done = NextOut();
  EXPECT_EQ(nmNodeTaskComplete, done.wMsg);
  EXPECT_FALSE(fs::exists(Net() + "/SHOT/PROC0/OUTPUT1/indx0002.ppm"));
}

TEST_F(AgentProtocolTest, TraceNotesEveryPacketTakenAndSentInOrder) {
  trace_ = temp.File("trace");
  Attach();
  PutIn(nmNetRequestNewJobTask, 0, 1, "SHOT");
  EXPECT_EQ(nmNodeTaskCompleteNeedWrite, NextOut().wMsg);
  PutIn(nmNetRequestWrite);
  EXPECT_EQ(nmNodeWriteComplete, NextOut().wMsg);
  EXPECT_EQ(0, StopAgent());

  std::ifstream in(trace_);
  std::vector<std::pair<bool, std::uint16_t>> packets;
  std::uint64_t last = 0;
  for (std::string text; std::getline(in, text);) {
    const std::optional<PacketTrace::Line> line = PacketTrace::Parse(text);
    ASSERT_TRUE(line) << text;
    EXPECT_LE(last, line->us);
    last = line->us;
    packets.emplace_back(line->in, line->msg);
  }
  const std::vector<std::pair<bool, std::uint16_t>> expected{
      {true, nmNetHandshakesToInactive}, {false, nmNodeActivating}, {true, nmNetRequestNewJobTask},
      {false, nmNodeTaskCompleteNeedWrite}, {true, nmNetRequestWrite},  {false, nmNodeWriteComplete}};
  EXPECT_EQ(expected, packets);
}

TEST_F(AgentProtocolTest, ReportsFailuresAsJobAndTaskErrors) {
  Attach();
  PutIn(nmNetRequestNewJobTask, 0, 1, "NOJOB");
  NetPacket p = NextOut();
  EXPECT_EQ(nmNodeReportJobError, p.wMsg);
  EXPECT_EQ(tecJobPathNotFound, p.wArg);
  PutIn(nmNetRequestNewJobTask, 0, 9, "SHOT");  // beyond the frames
  p = NextOut();
  EXPECT_EQ(nmNodeReportTaskError, p.wMsg);
  EXPECT_EQ(tecFrameNotFound, p.wArg);
}

TEST_F(AgentProtocolTest, StoppedWhileHoldingItDeactivatesAndLeaves) {
  Attach();
  PutIn(nmNetRequestNewJobTask, 0, 1, "SHOT");
  EXPECT_EQ(nmNodeTaskCompleteNeedWrite, NextOut().wMsg);
  Agent::RequestStop();
  EXPECT_EQ(nmNodeDeactivating, NextOut().wMsg);
  // Without a master to delete the rest, the agent removes its files itself.
  EXPECT_EQ(0, StopAgent());
  for (const char* ext : {"OUT", "NEW", "IN", "NOD"}) EXPECT_FALSE(fs::exists(File(ext))) << ext;
}

TEST_F(AgentProtocolTest, StartRemovesTheTemporaryFilesOfADeliveryCutShort) {
  const std::string job = temp.File("store") + "/SHOT";
  fs::create_directories(job + "/2");
  for (const char* f : {"/.indx0001.ppm.Ab12Cd", "/2/.indx0001.ppm.x9Y8z7", "/indx0001.ppm"})
    std::ofstream(job + f).close();
  Attach();  // the agent registers after the clean-up
  EXPECT_FALSE(fs::exists(job + "/.indx0001.ppm.Ab12Cd"));
  EXPECT_FALSE(fs::exists(job + "/2/.indx0001.ppm.x9Y8z7"));
  EXPECT_TRUE(fs::exists(job + "/indx0001.ppm"));
  EXPECT_EQ(0, StopAgent());
}

TEST_F(AgentProtocolTest, RegistersAgainWhenTheMasterDeletesItsFiles) {
  Attach();
  for (const char* ext : {"IN", "OUT", "NOD"}) fs::remove(File(ext));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(File("NEW")) && fs::exists(File("OUT")); }));
  std::ofstream(File("IN")).close();
  PutIn(nmNetHandshakesToInactive);
  fs::rename(File("NEW"), File("NOD"));
  EXPECT_EQ(nmNodeActivating, NextOut().wMsg);
  EXPECT_EQ(0, StopAgent());
}

}  // namespace
