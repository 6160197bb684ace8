// The vlnode program against a master played by the test through the node
// files: the packets it sends, in order, and what it leaves on the drive.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "node/netpacket.h"
#include "platform/sharedfile.h"
#include "tests/support/tempdir.h"
#include "tools/vljob/jobsubmit.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  for (const auto deadline = Clock::now() + limit; !done();) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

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
  ~AgentProtocolTest() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string Net() const { return temp.File("net"); }
  std::string File(const char* ext) const { return Net() + "/N1." + ext; }

  void StartAgent() {
    const char* dir = std::getenv("VL_BIN_DIR");
    const std::string program = dir && *dir ? std::string(dir) + "/vlnode" : VL_VLNODE;
    const std::string work = temp.File("work");
    std::vector<std::string> args{program, "--shared", Net(), "--name", "N1", "--rating", "321", "--caps", "5",
                                  "--ram", "12", "--vm", "34", "--render", "builtin", "--poll-ms", "5",
                                  "--work", work, "--store", temp.File("store"), "--quiet"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(0, posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ));
  }
  int StopAgent() {
    kill(pid_, SIGTERM);
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    EXPECT_EQ(std::string("\x01\x00\x41\x01\x05\x00\x00\x00\x0C\x22", 10), reg.substr(0, 10));
    EXPECT_TRUE(fs::exists(File("OUT")));
    std::ofstream(File("IN")).close();
    PutIn(nmNetHandshakesToInactive);
    fs::rename(File("NEW"), File("NOD"));
    EXPECT_EQ(nmNodeActivating, NextOut().wMsg);
  }

  testing_support::TempDir temp;
  pid_t pid_ = -1;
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
  kill(pid_, SIGTERM);
  EXPECT_EQ(nmNodeDeactivating, NextOut().wMsg);
  // Without a master to delete the rest, the agent removes its files itself.
  EXPECT_EQ(0, StopAgent());
  for (const char* ext : {"OUT", "NEW", "IN", "NOD"}) EXPECT_FALSE(fs::exists(File(ext))) << ext;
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
