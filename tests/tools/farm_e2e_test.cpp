// The farm as a user runs it: the real master headless, real vlnode agents
// and jobs submitted with vljob, on a temporary shared directory. Every wait
// is bounded and polls; every process is stopped at the end.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include <fmt/format.h>
#include <unistd.h>

#include "tests/e2e/childprocess.h"
#include "tests/e2e/masterprocess.h"
#include "tests/support/tempdir.h"
#include "tools/vlnode/gifwriter.h"
#include "tools/vlnode/image.h"
#include "tools/vlnode/testpattern.h"

namespace {

namespace fs = std::filesystem;
using e2e::milliseconds;

using Agent = e2e::ChildProcess;
using e2e::ToolBinary;

class FarmTest : public ::testing::Test {
 protected:
  FarmTest() {
    fs::create_directories(Net());
    temp.Write("velmora.ini", "[Paths]\nNetPath=" + Net() + "/\n[Misc]\nRsvSpace=0\nAgeLogs=0\n");
  }
  ~FarmTest() override {
    agents.clear();
    if (master && master->Running()) {
      master->Send("exit");
      master->WaitExit(milliseconds(10000));
    }
  }
  std::string Net() const { return temp.File("net"); }
  std::string Store(const std::string& agent) const { return temp.File("store-" + agent); }

  void StartMaster() {
    master = std::make_unique<e2e::MasterProcess>(
        std::vector<std::string>{"--headless", "--settings", temp.File("velmora.ini"), "--tick-ms", "20"});
  }
  // A built-in-renderer agent taking `frameMs` per frame, with its own store.
  Agent& StartAgent(const std::string& name, int rating, int frameMs, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--store", Store(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    return StartBareAgent(name, rating, frameMs, args);
  }
  // The same without a store.
  Agent& StartBareAgent(const std::string& name, int rating, int frameMs, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--shared", Net(), "--name", name, "--rating", std::to_string(rating),
                                  "--render", "builtin", "--frame-ms", std::to_string(frameMs),
                                  "--work", temp.File("work-" + name), "--poll-ms", "20",
                                  "--movie", "gif"};
    args.insert(args.end(), extra.begin(), extra.end());
    agents.push_back(std::make_unique<Agent>(name, ToolBinary("vlnode", VL_VLNODE), args, temp.File(name + ".log")));
    EXPECT_TRUE(agents.back()->Started()) << "can't start vlnode " << name;
    return *agents.back();
  }
  void Submit(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--shared", Net()};
    all.insert(all.end(), args.begin(), args.end());
    pid_t pid = e2e::Spawn(ToolBinary("vljob", VL_VLJOB), all, temp.File("vljob.log"));
    int status = -1;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << temp.Read("vljob.log");
  }

  bool WaitFor(const std::function<bool()>& done, milliseconds limit = milliseconds(60000)) {
    return e2e::WaitFor(done, [&] { if (master) master->Pump(); }, limit);
  }
  // The formatted log the master wrote when it removed the job, or empty.
  std::string FormattedLog(const std::string& job) const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Net() + "/LOGS.DIR", ec))
      if (entry.path().stem() == job) {
        std::ifstream in(entry.path());
        return std::string(std::istreambuf_iterator<char>(in), {});
      }
    return {};
  }
  bool JobDone(const std::string& job) const { return !FormattedLog(job).empty(); }
  // True when the formatted log of `job` has a row of `node` on `frame` for
  // `task` ("Render", "Net-to-Disk") whose status begins with `status`.
  bool HasRow(const std::string& job, const std::string& frame, const std::string& node, const std::string& task,
              const std::string& status) const {
    const std::regex row("^ *" + frame + "  " + node + " +.*  " + task + " +" + status + ".*");
    std::istringstream lines(FormattedLog(job));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // the master writes DOS lines
      if (std::regex_match(line, row)) return true;
    }
    return false;
  }
  // The field `column` of the master's `nodes` line for `node`.
  std::string NodeField(const std::string& node, int column) {
    std::istringstream answer(master->Ask("nodes"));
    for (std::string line; std::getline(answer, line);) {
      std::vector<std::string> fields;
      std::istringstream split(line);
      for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
      if (fields.size() > static_cast<std::size_t>(column) && fields[0] == node) return fields[column];
    }
    return {};
  }
  std::vector<std::string> StoredFiles(const std::string& agent, const std::string& job) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Store(agent) + "/" + job, ec))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Diagnostics() const {
    std::string text = master ? "master stderr:\n" + master->err() : std::string();
    for (const auto& a : agents) text += "\n" + a->name() + ":\n" + a->Log();
    return text;
  }
  static std::vector<std::string> FrameNames(int first, int last, int step = 1) {
    std::vector<std::string> names;
    for (int f = first; f <= last; f += step) {
      char name[16];
      std::snprintf(name, sizeof name, "indx%04d.ppm", f);
      names.push_back(name);
    }
    return names;
  }

  testing_support::TempDir temp;
  std::unique_ptr<e2e::MasterProcess> master;
  std::vector<std::unique_ptr<Agent>> agents;
};

TEST_F(FarmTest, AgentsOfSeveralKindsCarrySeveralJobsToTheirDeliveredResults) {
  StartMaster();
  StartAgent("FAST", 700, 20);
  StartAgent("SLOW", 150, 60);
  StartAgent("STORE", 100, 0, {"--caps", "0"});
  Submit({"--name", "SEQ", "--frames", "1-12", "--composite", "--require", "STORE"});
  Submit({"--name", "CLIP", "--frames", "1-8", "--step", "2", "--movie", "--require", "STORE"});
  ASSERT_TRUE(WaitFor([&] { return JobDone("SEQ") && JobDone("CLIP"); })) << Diagnostics();

  // Every composite frame reached the storing agent, each a picture.
  ASSERT_EQ(FrameNames(1, 12), StoredFiles("STORE", "SEQ")) << Diagnostics();
  for (const std::string& name : StoredFiles("STORE", "SEQ")) {
    std::ifstream in(Store("STORE") + "/SEQ/" + name);
    Image picture;
    EXPECT_TRUE(DecodePpm(std::string(std::istreambuf_iterator<char>(in), {}), picture)) << name;
  }
  // The movie holds the rendered frames 1, 3, 5 and 7 in this order.
  std::vector<Image> frames;
  for (std::uint32_t f = 1; f <= 7; f += 2) frames.push_back(RenderTestFrame(f, 1));
  std::ifstream movie(Store("STORE") + "/CLIP/CLIP.gif");
  EXPECT_EQ(EncodeGif(frames, 8), std::string(std::istreambuf_iterator<char>(movie), {}));

  // The node without the render bit rendered nothing; the summary names the others.
  EXPECT_FALSE(HasRow("SEQ", "\\d+", "STORE", "Render", "")) << FormattedLog("SEQ");
  EXPECT_TRUE(HasRow("SEQ", "\\d+", "STORE", "Net-to-Disk", "Completed")) << FormattedLog("SEQ");
  EXPECT_NE(std::string::npos, FormattedLog("SEQ").find("Render Summary"));
  EXPECT_TRUE(master->ErrorLines().empty()) << Diagnostics();
  // Nothing of the jobs is left on the shared drive.
  EXPECT_FALSE(fs::exists(Net() + "/SEQ"));
  EXPECT_FALSE(fs::exists(Net() + "/CLIP"));

  // Stopped agents leave cleanly: the master deletes every node file.
  for (auto& agent : agents) EXPECT_EQ(0, agent->End(SIGTERM)) << agent->Log();
  ASSERT_TRUE(WaitFor([&] { return master->Ask("nodes").empty(); }, milliseconds(10000)));
  for (const auto& entry : fs::directory_iterator(Net()))
    EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "JOBLIST.TXT") << entry.path();
  EXPECT_TRUE(master->ErrorLines().empty()) << Diagnostics();
}

// Left alone with a broken node and nodes without a store, the farm still
// delivers every frame: the broken node's failures are retried elsewhere
// until it is barred from the job, and the deliveries go only to the node
// that has a store.
TEST_F(FarmTest, FarmWithABrokenNodeAndNodesWithoutAStoreDeliversEveryFrameUnattended) {
  temp.Write("velmora.ini", "[Paths]\nNetPath=" + Net() + "/\n[Misc]\nRsvSpace=0\nAgeLogs=0\n"
                            "[Options]\nRetries=2\nNodeFailLimit=3\n");
  StartMaster();
  // The fastest node chooses first, and its renderer always fails.
  StartBareAgent("BROKEN", 900, 0, {"--render", "command"});
  StartBareAgent("PLAIN", 500, 20, {});
  StartAgent("STORE", 100, 20);
  Submit({"--name", "SHOT", "--frames", "1-8", "--command", "false"});
  ASSERT_TRUE(WaitFor([&] { return JobDone("SHOT"); })) << Diagnostics();

  EXPECT_EQ(FrameNames(1, 8), StoredFiles("STORE", "SHOT")) << Diagnostics();
  EXPECT_TRUE(HasRow("SHOT", "\\d+", "BROKEN", "Render", "Error 28")) << FormattedLog("SHOT");
  EXPECT_FALSE(HasRow("SHOT", "\\d+", "BROKEN", "Render", "Completed")) << FormattedLog("SHOT");
  EXPECT_FALSE(HasRow("SHOT", "\\d+", "PLAIN", "Net-to-Disk", "")) << FormattedLog("SHOT");
  const std::string err = master->err();
  EXPECT_NE(err.find("#308: Node <BROKEN> errored 3 tasks of job <SHOT> in a row"), std::string::npos) << err;
}

// The path of `program` on PATH, or empty.
std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string file = (dir.empty() ? "." : dir) + "/" + program;
    if (access(file.c_str(), X_OK) == 0) return file;
  }
  return {};
}

// Runs `program` with `args` to its end; true when it exited with 0.
bool RunToEnd(const std::string& program, const std::vector<std::string>& args, const std::string& log) {
  const pid_t pid = e2e::Spawn(program, args, log);
  int status = -1;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Blender renders a scene of ours with Cycles across three agents running
// the job's command; the frames Blender names with its frame number are
// delivered under the farm's names, and each is a picture of its own.
TEST_F(FarmTest, BlenderRendersFramesAcrossTheFarm) {
  const std::string blender = OnPath("blender"), ffmpeg = OnPath("ffmpeg");
  ASSERT_FALSE(blender.empty()) << "blender is not installed: scripts/setup.sh --blender installs it";
  ASSERT_FALSE(ffmpeg.empty()) << "ffmpeg is not installed: scripts/setup.sh --blender installs it";
  const std::string scene = temp.File("scene.blend");
  if (!RunToEnd(blender, {"-b", "--factory-startup", "--python", VL_SOURCE_DIR "/scripts/blender/scene.py", "--",
                          scene, "64", "36", "4", "6"},
                temp.File("scene.log")))
    GTEST_SKIP() << "blender can't run on this machine:\n" << temp.Read("scene.log");

  StartMaster();
  StartBareAgent("ONE", 700, 0, {"--render", "command"});
  StartBareAgent("TWO", 400, 0, {"--render", "command"});
  StartAgent("STORE", 100, 0, {"--render", "command"});
  Submit({"--name", "CUBE", "--frames", "1-6", "--command",
          "blender -b " + scene + " -t 1 -o {output} -F PNG -f {frame}"});
  ASSERT_TRUE(WaitFor([&] { return JobDone("CUBE"); }, milliseconds(240000))) << Diagnostics();

  std::vector<std::string> names;
  for (int f = 1; f <= 6; ++f) names.push_back(fmt::format("indx{:04d}.png", f));
  ASSERT_EQ(names, StoredFiles("STORE", "CUBE")) << Diagnostics();
  std::vector<Image> frames;
  for (const std::string& name : names) {
    const std::string ppm = temp.File(name + ".ppm");
    ASSERT_TRUE(RunToEnd(ffmpeg, {"-v", "error", "-y", "-i", Store("STORE") + "/CUBE/" + name, "-f", "image2",
                                  "-vcodec", "ppm", ppm},
                         temp.File("ffmpeg.log")))
        << name << " does not decode: " << temp.Read("ffmpeg.log");
    Image picture;
    ASSERT_TRUE(DecodePpm(temp.Read(name + ".ppm"), picture)) << name;
    EXPECT_EQ(picture.width, 64) << name;
    EXPECT_EQ(picture.height, 36) << name;
    frames.push_back(picture);
  }
  for (std::size_t n = 1; n < frames.size(); ++n) EXPECT_NE(frames[n - 1].rgb, frames[n].rgb) << names[n];
}

TEST_F(FarmTest, TaskOfAKilledAgentIsRequeuedByTheOperatorsDisconnect) {
  StartMaster();
  // This agent would take ten minutes per frame; it is killed on its first.
  Agent& doomed = StartAgent("DOOMED", 700, 600000);
  Submit({"--name", "KILL", "--frames", "1-3", "--require", "SAFE"});
  ASSERT_TRUE(WaitFor([&] { return NodeField("DOOMED", 1) == "PROCESSING"; }, milliseconds(20000))) << Diagnostics();
  const std::string frame = NodeField("DOOMED", 4);
  doomed.End(SIGKILL);

  StartAgent("SAFE", 100, 10);
  // The rest of the job gets done, but not the dead agent's frame: the
  // master still counts it as under way.
  ASSERT_TRUE(WaitFor([&] { return StoredFiles("SAFE", "KILL").size() == 2; }, milliseconds(20000))) << Diagnostics();
  EXPECT_FALSE(JobDone("KILL"));

  EXPECT_EQ("", master->Ask("disconnect DOOMED requeue"));
  ASSERT_TRUE(WaitFor([&] { return JobDone("KILL"); })) << Diagnostics();
  EXPECT_EQ(FrameNames(1, 3), StoredFiles("SAFE", "KILL"));
  // The frame the dead agent held was given back and rendered by SAFE.
  EXPECT_TRUE(HasRow("KILL", frame, "DOOMED", "Render", "Assigned")) << FormattedLog("KILL");
  EXPECT_TRUE(HasRow("KILL", frame, "SAFE", "Render", "Completed")) << FormattedLog("KILL");
  EXPECT_FALSE(fs::exists(Net() + "/DOOMED.OUT"));
  EXPECT_FALSE(fs::exists(Net() + "/DOOMED.NOD"));
}

TEST_F(FarmTest, AgentKilledAndStartedAgainUnderItsNameGetsItsTaskBackWithoutRequeue) {
  StartMaster();
  Agent& killed = StartAgent("AGAIN", 700, 600000);
  Submit({"--name", "BACK", "--frames", "1-3"});
  ASSERT_TRUE(WaitFor([&] { return NodeField("AGAIN", 1) == "PROCESSING"; }, milliseconds(20000))) << Diagnostics();
  const std::string frame = NodeField("AGAIN", 4);
  killed.End(SIGKILL);

  // The agent comes back under its name: its earlier session ends, the task
  // it held goes back to waiting and the new session renders it.
  StartAgent("AGAIN", 700, 10);
  ASSERT_TRUE(WaitFor([&] { return JobDone("BACK"); })) << Diagnostics();
  EXPECT_EQ(FrameNames(1, 3), StoredFiles("AGAIN", "BACK"));
  EXPECT_TRUE(HasRow("BACK", frame, "AGAIN", "Render", "Completed")) << FormattedLog("BACK");
  EXPECT_TRUE(master->ErrorLines().empty()) << Diagnostics();
}

TEST_F(FarmTest, TaskOfAnAgentSilentPastTheLostNodeTimeOutIsRequeued) {
  temp.Write("velmora.ini", "[Paths]\nNetPath=" + Net() + "/\n[Misc]\nRsvSpace=0\nAgeLogs=0\n"
                            "[Options]\nLostNodeSec=2\n");
  StartMaster();
  Agent& doomed = StartAgent("DOOMED", 700, 600000);
  Submit({"--name", "LOST", "--frames", "1-3", "--require", "SAFE"});
  ASSERT_TRUE(WaitFor([&] { return NodeField("DOOMED", 1) == "PROCESSING"; }, milliseconds(20000))) << Diagnostics();
  const std::string frame = NodeField("DOOMED", 4);
  doomed.End(SIGKILL);

  // Nobody disconnects the dead agent: the time-out does, and its frame is
  // rendered by SAFE.
  StartAgent("SAFE", 100, 10);
  ASSERT_TRUE(WaitFor([&] { return JobDone("LOST"); }, milliseconds(30000))) << Diagnostics();
  EXPECT_EQ(FrameNames(1, 3), StoredFiles("SAFE", "LOST"));
  EXPECT_TRUE(HasRow("LOST", frame, "SAFE", "Render", "Completed")) << FormattedLog("LOST");
  EXPECT_TRUE(master->HasError(307)) << Diagnostics();
  EXPECT_FALSE(fs::exists(Net() + "/DOOMED.NOD"));
}

TEST_F(FarmTest, MasterRestartedMidJobResumesWithTheAgentsRegisteringAgain) {
  StartMaster();
  StartAgent("ALPHA", 500, 80);
  StartAgent("BETA", 300, 80);
  Submit({"--name", "LONG", "--frames", "1-16", "--composite", "--require", "ALPHA"});
  ASSERT_TRUE(WaitFor([&] { return StoredFiles("ALPHA", "LONG").size() >= 3; })) << Diagnostics();
  ASSERT_FALSE(JobDone("LONG"));

  // Exit disconnects every node (tasks under way go back to the queue); the
  // agents find their files gone and register again, waiting for a master.
  master->Send("exit");
  ASSERT_EQ(0, master->WaitExit(milliseconds(10000))) << master->err();
  ASSERT_TRUE(WaitFor([&] { return fs::exists(Net() + "/ALPHA.NEW") && fs::exists(Net() + "/BETA.NEW"); },
                      milliseconds(10000)))
      << Diagnostics();
  EXPECT_FALSE(JobDone("LONG"));

  StartMaster();
  ASSERT_TRUE(WaitFor([&] { return JobDone("LONG"); })) << Diagnostics();
  EXPECT_EQ(FrameNames(1, 16), StoredFiles("ALPHA", "LONG"));
  EXPECT_TRUE(master->ErrorLines().empty()) << Diagnostics();
}

TEST_F(FarmTest, MasterKilledMidJobReleasesItsAgentsWhenStartedAgain) {
  StartMaster();
  StartAgent("ALPHA", 500, 80);
  Submit({"--name", "CRASH", "--frames", "1-12", "--require", "ALPHA"});
  ASSERT_TRUE(WaitFor([&] { return StoredFiles("ALPHA", "CRASH").size() >= 2; })) << Diagnostics();

  // A crash leaves the agent's accepted registration behind; nobody would
  // ever answer it. The next master removes those files, the agent registers
  // again and the job is carried to its end.
  master->Signal(SIGKILL);
  master->WaitExit(milliseconds(10000));
  ASSERT_TRUE(fs::exists(Net() + "/ALPHA.NOD"));
  StartMaster();
  ASSERT_TRUE(WaitFor([&] { return JobDone("CRASH"); })) << Diagnostics();
  EXPECT_EQ(FrameNames(1, 12), StoredFiles("ALPHA", "CRASH"));
  EXPECT_TRUE(master->HasError(298)) << Diagnostics();
}

}  // namespace
