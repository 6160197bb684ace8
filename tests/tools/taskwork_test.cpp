// One task carried out by the agent, on a job directory as the master leaves
// it: what lands where, and which error code each failure reports.
#include "tools/vlnode/taskwork.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "job/jobstate.h"
#include "job/jobwriter.h"
#include "node/netpacket.h"
#include "tests/support/tempdir.h"
#include "tools/common/commandfile.h"
#include "tools/vljob/jobsubmit.h"
#include "tools/vlnode/gifwriter.h"
#include "tools/vlnode/image.h"
#include "tools/vlnode/testpattern.h"

namespace {

using Kind = TaskOutcome::Kind;
namespace fs = std::filesystem;

// Lets the work go on for `allowed` pauses, then asks it to stop.
class CountingMonitor : public WorkMonitor {
 public:
  explicit CountingMonitor(int allowed = 1000000) : allowed_(allowed) {}
  // With `allowed` at 2 the first two calls return true and the third returns false, as does every
  // later one.
  bool Check(int percent) override {
    percents.push_back(percent);
    return --allowed_ >= 0;
  }
  // Returns at once without sleeping and uses up one of the allowed pauses, just as Check does.
  bool Wait(int percent) override { return Check(percent); }
  std::vector<int> percents;

 private:
  int allowed_;
};

// A test submits a job, puts in place the frames an earlier process would have made, runs one task
// and, when the outcome is NeedsWrite, calls WriteOutputs to bring the result onto the shared
// directory. The farm, the store and the recorder are plain directories below `dir`.
class TaskWorkTest : public ::testing::Test {
 protected:
  TaskWorkTest() {
    options.shared = Net();
    options.name = "NODE1";
    options.store = dir.File("store");
    options.vtr = dir.File("vtr");
    options.movie = AgentOptions::Movie::Gif;
    fs::create_directories(Net());
    fs::create_directories(dir.File("work"));
  }
  std::string Net() const { return dir.File("net"); }
  std::string InNet(const std::string& path) const { return Net() + "/" + path; }

  // A job written by vljob, with the directories the master makes at load.
  void SubmitJob(SubmitOptions job) {
    job.shared = Net();
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // without the directories made below.
    ASSERT_EQ("", Submit(job));
    // A plain job has 2 processes and a composite one 3. The last stores the result or makes the
    // movie and gets no OUTPUT1: a composite job has PROC0/OUTPUT1, PROC1/OUTPUT1 and a bare
    // PROC2.
    const unsigned processes = (job.composite ? 2 : 1) + 1;
    for (unsigned p = 0; p + 1 < processes; ++p) fs::create_directories(InNet(job.name + "/PROC" + std::to_string(p) + "/OUTPUT1"));
    fs::create_directories(InNet(job.name + "/PROC" + std::to_string(processes - 1)));
  }
  SubmitOptions Shot(std::uint32_t first, std::uint32_t last) {
    SubmitOptions job;
    job.name = "SHOT";
    job.first = first;
    job.last = last;
    return job;
  }
  // The OUTPUT1 directory has to exist already, as after SubmitJob: an ofstream doesn't create it
  // and reports nothing here when it can't open the file.
  void PutFrame(const std::string& job, unsigned process, std::uint32_t frame, const std::string& data) {
    char name[16];
    std::snprintf(name, sizeof name, "indx%04u.ppm", frame);
    std::ofstream(InNet(job + "/PROC" + std::to_string(process) + "/OUTPUT1/" + name)) << data;
  }
  // The monitor's default allowance is large enough that a task is not asked to stop. Outputs are
  // not written here; that is left to the caller.
  TaskOutcome Run(const std::string& job, std::uint16_t process, std::uint32_t frame) {
    CountingMonitor monitor;
    return work.Run(TaskOrder{job, process, frame}, monitor);
  }
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testing_support::TempDir dir;
  AgentOptions options;
  // Members are initialised before the constructor's body runs, so `work` is built while `options`
  // still holds its defaults. The tests go on changing `options` and count on `work` seeing the
  // new values at each Run.
  TaskWork work{options, dir.File("work/stage")};
};

TEST_F(TaskWorkTest, BuiltinRenderIsWrittenOnlyWhenTheMasterAllowsIt) {
  options.render = AgentOptions::Render::Builtin;
  options.frameMs = 30;
  SubmitJob(Shot(1, 5));
  CountingMonitor monitor;
  TaskOutcome outcome = work.Run(TaskOrder{"SHOT", 0, 3}, monitor);
  // Run has only prepared the frame. It must not show up on the shared directory before
  // WriteOutputs, which is why its absence is checked between the two calls.
  ASSERT_EQ(Kind::NeedsWrite, outcome.kind);
  EXPECT_FALSE(monitor.percents.empty());
  EXPECT_FALSE(fs::exists(InNet("SHOT/PROC0/OUTPUT1/indx0003.ppm")));
  ASSERT_EQ(0, work.WriteOutputs());
  Image frame;
  ASSERT_TRUE(DecodePpm(ReadFile(InNet("SHOT/PROC0/OUTPUT1/indx0003.ppm")), frame));
  EXPECT_EQ(RenderTestFrame(3, 1).rgb, frame.rgb);
}

TEST_F(TaskWorkTest, BuiltinCompositeBlendsTheFrameWithItsNeighbours) {
  options.render = AgentOptions::Render::Builtin;
  SubmitOptions job = Shot(1, 3);
  job.composite = true;
  SubmitJob(job);
  // Three flat pictures, so a blended pixel has one expected value wherever it is read, and 40,
  // 100 and 200 are far enough apart to show a wrong weight.
  Image a(kTestFrameWidth, kTestFrameHeight), b = a, c = a;
  std::fill(a.rgb.begin(), a.rgb.end(), 40);
  std::fill(b.rgb.begin(), b.rgb.end(), 100);
  std::fill(c.rgb.begin(), c.rgb.end(), 200);
  PutFrame("SHOT", 0, 1, EncodePpm(a));
  PutFrame("SHOT", 0, 2, EncodePpm(b));
  PutFrame("SHOT", 0, 3, EncodePpm(c));
  ASSERT_EQ(Kind::NeedsWrite, Run("SHOT", 1, 2).kind);
  ASSERT_EQ(0, work.WriteOutputs());
  Image blend;
  ASSERT_TRUE(DecodePpm(ReadFile(InNet("SHOT/PROC1/OUTPUT1/indx0002.ppm")), blend));
  EXPECT_EQ(110, blend.rgb.back());  // (2 * 100 + 40 + 200) / 4; the corner keeps the frame number
  ASSERT_EQ(Kind::NeedsWrite, Run("SHOT", 1, 3).kind);  // the last frame has no next one
  ASSERT_EQ(0, work.WriteOutputs());
  ASSERT_TRUE(DecodePpm(ReadFile(InNet("SHOT/PROC1/OUTPUT1/indx0003.ppm")), blend));
  // 500 / 3 is 166.67, so 167 also pins down that the blend rounds where plain integer division
  // would give 166. The missing neighbour drops out of the divisor as well as the sum.
  EXPECT_EQ(167, blend.rgb.back());  // (2 * 200 + 100) / 3
}

TEST_F(TaskWorkTest, CommandRunsWithItsArgumentsAsWrittenNeverThroughAShell) {
  SubmitOptions job = Shot(0, 9);
  // The double quotes keep the path with its space in one argument.
  job.command = "cp \"{jobdir}/my scene.ppm\" {output}.ppm";
  SubmitJob(job);
  // A shell would take the ; and the $(...) as its own.
  std::ofstream(InNet("SHOT/my scene.ppm")) << "P6 frame; $(touch pwned)";
  ASSERT_EQ(Kind::NeedsWrite, Run("SHOT", 0, 7).kind);
  ASSERT_EQ(0, work.WriteOutputs());
  EXPECT_EQ("P6 frame; $(touch pwned)", ReadFile(InNet("SHOT/PROC0/OUTPUT1/indx0007.ppm")));
  EXPECT_FALSE(fs::exists(dir.File("work/stage/pwned")));
}

TEST_F(TaskWorkTest, FailuresReportTheirErrorCodes) {
  SubmitJob(Shot(0, 9));
  fs::create_directories(InNet("EMPTY"));
  // EMPTY has a directory but no job file and JUNK has a file that can't be read as one, so the
  // two job file errors can be told apart.
  fs::create_directories(InNet("JUNK"));
  std::ofstream(InNet("JUNK/JUNK.JOB")) << "not a job file";
  struct Case {
    const char* what;
    std::string command;  // line of process 0
    TaskOrder order;
    Kind kind;
    std::uint16_t code;
    // The rows that leave out the last two fields describe a node that may render and has a store;
    // the last two rows each take one of these away.
    std::uint32_t caps = 1;
    bool store = true;
  };
  // Frame 10 is the first one past the job's 0 to 9, and SHOT has no process 7. The rows for
  // process 1 ask for frame 4, which is never put in place, and frame 5, which is.
  const Case cases[] = {
      {"command fails", "false", {"SHOT", 0, 1}, Kind::TaskError, tecRenderError},
      {"no such program", "/nonexistent/render {frame}", {"SHOT", 0, 1}, Kind::TaskError, tecProcessNotFound},
      {"no command", "", {"SHOT", 0, 1}, Kind::TaskError, tecProcessNotFound},
      {"command writes no frame", "true", {"SHOT", 0, 1}, Kind::TaskError, tecFrameNotFound},
      {"job name leaves the directory", "true", {"..", 0, 1}, Kind::JobError, tecJobPathNotFound},
      {"no job directory", "true", {"NOJOB", 0, 1}, Kind::JobError, tecJobPathNotFound},
      {"no job file", "true", {"EMPTY", 0, 1}, Kind::JobError, tecJobFileNotFound},
      {"job file damaged", "true", {"JUNK", 0, 1}, Kind::JobError, tecJobReadError},
      {"no such process", "true", {"SHOT", 7, 1}, Kind::TaskError, tecProcessNotFound},
      {"frame outside the process", "true", {"SHOT", 0, 10}, Kind::TaskError, tecFrameNotFound},
      {"input frame not on the drive", "true", {"SHOT", 1, 4}, Kind::TaskError, tecFrameNotFound},
      {"render on a node that can't", "true", {"SHOT", 0, 1}, Kind::TaskError, tecLacksCapabilities, 0},
      {"store task without a store", "true", {"SHOT", 1, 5}, Kind::TaskError, tecLacksCapabilities, 1, false},
  };
  // With its input present, the row for frame 5 can fail only for want of a store, not with
  // tecFrameNotFound.
  PutFrame("SHOT", 0, 5, "P6 frame");
  for (const Case& c : cases) {
    // Rewriting the command file changes the command of process 0 without submitting the job
    // again. The second, empty line belongs to process 1.
    ASSERT_EQ(0, WriteCommandFile(InNet("SHOT/SHOT.CMD"), {c.command, ""}));
    options.caps = c.caps;
    // Set anew for every row, so that a row without a store doesn't affect the one after it.
    options.store = c.store ? dir.File("store") : "";
    TaskOutcome outcome = Run(c.order.job, c.order.process, c.order.frame);
    EXPECT_EQ(c.kind, outcome.kind) << c.what;
    EXPECT_EQ(c.code, outcome.code) << c.what;
  }
}

TEST_F(TaskWorkTest, TransfersMoveFramesBetweenTheFarmAndTheStoreOrRecorder) {
  // Disk-to-Net feeds Net-to-VTR, frames 1 to 3.
  jobwriter::JobSpec spec;
  spec.goalProcess = 1;
  spec.goalFirst = 1;
  spec.goalLast = 3;
  spec.processes.resize(2);
  spec.processes[0] = {1, 3, 1, ttDiskToNet, "", {}};
  spec.processes[1] = {1, 3, 0, ttNetToVtr, "", {jobwriter::Linear(0, 1, 1, 3)}};
  fs::create_directories(InNet("XFER/PROC0/OUTPUT1"));
  fs::create_directories(InNet("XFER/PROC1"));
  ASSERT_EQ(0, jobwriter::WriteJobFile(InNet("XFER/XFER.JOB"), spec));
  fs::create_directories(dir.File("store/XFER"));
  // Only frame 2 is in the store, so asking for frame 3 below has to end in tecFrameNotFound.
  std::ofstream(dir.File("store/XFER/INDX0002.tga")) << "targa";

  ASSERT_EQ(Kind::NeedsWrite, Run("XFER", 0, 2).kind);
  ASSERT_EQ(0, work.WriteOutputs());
  // The file keeps its upper-case name and its .tga extension on the way through, and the
  // recorder's copy does too.
  EXPECT_EQ("targa", ReadFile(InNet("XFER/PROC0/OUTPUT1/INDX0002.tga")));
  EXPECT_EQ(tecFrameNotFound, Run("XFER", 0, 3).code);  // not in the store

  // Completed and not NeedsWrite: a task that delivers outside the shared directory has no outputs
  // waiting for WriteOutputs.
  ASSERT_EQ(Kind::Completed, Run("XFER", 1, 2).kind);
  EXPECT_EQ("targa", ReadFile(dir.File("vtr/XFER/INDX0002.tga")));
  // The same order has just succeeded, so the failure that follows comes from the missing recorder
  // directory alone.
  options.vtr.clear();
  EXPECT_EQ(tecLacksCapabilities, Run("XFER", 1, 2).code);

  // Net-to-Disk of a vljob job delivers into the store's folder of the job.
  SubmitJob(Shot(4, 4));
  PutFrame("SHOT", 0, 4, "frame four");
  ASSERT_EQ(Kind::Completed, Run("SHOT", 1, 4).kind);
  EXPECT_EQ("frame four", ReadFile(dir.File("store/SHOT/indx0004.ppm")));
}

TEST_F(TaskWorkTest, WriteFailsWhenTheOutputDirectoryIsGone) {
  options.render = AgentOptions::Render::Builtin;
  SubmitJob(Shot(1, 1));
  ASSERT_EQ(Kind::NeedsWrite, Run("SHOT", 0, 1).kind);
  // Removed between the two steps: the render has already succeeded, so it is WriteOutputs that
  // must notice and return the error, without making the directory again.
  fs::remove_all(InNet("SHOT/PROC0"));
  EXPECT_EQ(tecFileNotFound, work.WriteOutputs());
}

TEST_F(TaskWorkTest, MovieHoldsEveryFrameInOrder) {
  SubmitOptions job = Shot(1, 3);
  job.movie = true;
  SubmitJob(job);
  std::vector<Image> frames;
  for (std::uint32_t f = 1; f <= 3; ++f) {
    // The pictures are those of frames 10, 20 and 30, stored as 1, 2 and 3. A movie made by
    // rendering frames 1 to 3 afresh instead of reading the files would not match.
    frames.push_back(RenderTestFrame(f * 10, 1));
    PutFrame("SHOT", 0, f, EncodePpm(frames.back()));
  }
  // The whole movie is one task, ordered as frame 0 although the job's frames start at 1.
  ASSERT_EQ(Kind::Completed, Run("SHOT", 1, 0).kind);
  EXPECT_EQ(EncodeGif(frames, 8), ReadFile(dir.File("store/SHOT/SHOT.gif")));

  PutFrame("SHOT", 0, 2, "not a picture");
  EXPECT_EQ(tecMovieError, Run("SHOT", 1, 0).code);
}

TEST_F(TaskWorkTest, MovieGoesThroughFfmpegWhenAsked) {
  SubmitOptions job = Shot(1, 2);
  job.movie = true;
  SubmitJob(job);
  PutFrame("SHOT", 0, 1, "one");
  PutFrame("SHOT", 0, 2, "two");
  // A stand-in that checks the numbered sequence it is given and writes the movie.
  fs::create_directories(dir.File("bin"));
  // The loop leaves the last argument, the movie's path, in `out`. The job's frames 1 and 2 have
  // to arrive as frame00000.ppm and frame00001.ppm in the current directory, and any other content
  // makes the script exit with 1.
  std::ofstream(dir.File("bin/ffmpeg")) << "#!/bin/sh\n"
                                           "for a; do out=$a; done\n"
                                           "[ \"$(cat frame00000.ppm)$(cat frame00001.ppm)\" = onetwo ] || exit 1\n"
                                           "echo movie > \"$out\"\n";
  fs::permissions(dir.File("bin/ffmpeg"), fs::perms::owner_all);
  // Copied into a string because setenv may invalidate what getenv returned.
  const std::string oldPath = std::getenv("PATH");
  setenv("PATH", (dir.File("bin") + ":" + oldPath).c_str(), 1);
  options.movie = AgentOptions::Movie::Ffmpeg;
  TaskOutcome outcome = Run("SHOT", 1, 0);
  // Restored before the ASSERT, which would leave the test with the changed PATH still in force
  // for the tests after it.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_EQ(Kind::Completed, outcome.kind);
  EXPECT_EQ("movie\n", ReadFile(dir.File("store/SHOT/SHOT.mp4")));
}

TEST_F(TaskWorkTest, StopRequestEndsARunningCommand) {
  SubmitOptions job = Shot(1, 1);
  job.command = "sleep 600";
  SubmitJob(job);
  // The third check asks for the stop, long before the ten minutes of sleep are over. The outcome
  // is Abandoned, not an error of the task.
  CountingMonitor monitor(2);
  EXPECT_EQ(Kind::Abandoned, work.Run(TaskOrder{"SHOT", 0, 1}, monitor).kind);
}

}  // namespace
