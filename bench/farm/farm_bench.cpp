// A farm of real programs: the master (velmora --headless) and N vlnode agents
// with the built-in renderer at 0 ms a frame, in a temporary shared directory
// on the file system of TMPDIR, with jobs of one-frame Render tasks. After
// every agent has started a task and a warm-up, a window of steady work is
// measured against the protocol's ceiling: each task costs two poll cycles
// (one for the result announced with message 22 and the write allowed, one
// for the result written, answered with the next task), so N agents at tick
// T complete at most N / 2T tasks a second.
//
//   BM_Farm/agents:N/tick_ms:T/poll_ms:P   N agents polling every P ms, the
//                                          master ticking every T ms
//   BM_FrameDeletion/frames:F              the drive's baseline: F frames
//                                          deleted one by one (deletes_s)
//
// Counters: tasks_s (tasks completed per second), per_agent, ceiling_s (N /
// 2T) and of_ceiling (tasks_s over the ceiling: the baseline), gap_med_ms and
// gap_p99_ms (from a task's end to its agent's next task start), task_med_ms
// (from a task's start to its end), master_cpu (the master's CPU time over
// the window's wall time: 0.3 is 30% of a core), agent_cpu_ms (the agents'
// CPU time per task). Times come from the agents' packet traces (vlnode
// --trace); the master's CPU from the kernel's counts at the window's start
// and getrusage (wait4) of the master at its end, the agents' from the
// kernel's counts at both ends. The
// benchmark's time is the window's wall time.
//
// Own flags, before Google Benchmark's: --window_s=S (default 20) and
// --warmup_s=S (default 3). The farm's files are left in TMPDIR with
// --keep_farm.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/farm/farmfigures.h"
#include "bench/farm/farmprocesses.h"
#include "job/jobwriter.h"
#include "platform/dirlisting.h"
#include "platform/files.h"
#include "tests/support/tempdir.h"
#include "tools/vlnode/testpattern.h"

namespace {

namespace fs = std::filesystem;

double windowSeconds = 20;
double warmupSeconds = 3;
bool keepFarm = false;
// How long all agents may take to register and start a first task.
constexpr double kStartLimitSeconds = 120;
// Frames per job: the most one Render process with one output may have.
constexpr std::uint32_t kJobFrames = 65535;

volatile sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }
// A run went wrong: the program's exit status says so.
bool failed = false;

std::uint64_t MonotonicUs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// Sleeps `seconds`, in short steps so an interrupt is seen; false then.
bool Pause(double seconds) {
  const std::uint64_t end = MonotonicUs() + static_cast<std::uint64_t>(seconds * 1e6);
  while (!interrupted && MonotonicUs() < end) {
    timespec step{0, 20 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
  return !interrupted;
}

std::string BinDir() {
  const char* dir = std::getenv("VL_BIN_DIR");
  return dir && *dir ? dir : VL_BIN_DIR;
}

std::string AgentName(int i) {
  std::string digits = std::to_string(i);
  return "N" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Jobs of one Render process whose tasks are the goal: each output is deleted
// as soon as its task is done, so the drive does not fill up.
bool WriteJobs(const std::string& net, std::uint64_t tasks) {
  const std::uint64_t jobs = (tasks + kJobFrames - 1) / kJobFrames;
  for (std::uint64_t j = 0; j < jobs; ++j) {
    jobwriter::JobSpec spec;
    jobwriter::ProcessSpec render;
    render.last = kJobFrames - 1;
    spec.processes.push_back(render);
    spec.goalLast = render.last;
    const std::string name = "FARM" + std::to_string(j);
    std::error_code ec;
    fs::create_directory(net + "/" + name, ec);
    if (ec || jobwriter::WriteJobFile(net + "/" + name + "/" + name + ".JOB", spec) != 0) return false;
    if (!std::ofstream(net + "/" + name + ".JBN")) return false;
  }
  return true;
}

struct FarmRun {
  FarmFigures figures;
  double masterCpuSeconds = 0;
  double agentsCpuSeconds = 0;  // all agents together
  std::string problem;  // empty when the run went through
};

FarmRun RunFarm(int agents, int tickMs, int pollMs, const std::string& dir) {
  FarmRun run;
  const std::string net = dir + "/net";
  for (const char* sub : {"/net", "/work", "/trace", "/logs"}) fs::create_directory(dir + sub);
  const double ceiling = agents * 1000.0 / (2.0 * tickMs);
  if (!WriteJobs(net, static_cast<std::uint64_t>(ceiling * (windowSeconds + warmupSeconds + 30) * 1.5))) {
    run.problem = "can't write the jobs";
    return run;
  }
  std::ofstream(dir + "/velmora.ini") << "[Paths]\nNetPath=" << net << "/\n[Misc]\nAgeLogs=0\n";

  FarmProcesses farm;
  const pid_t master = farm.Start(BinDir() + "/velmora",
                                  {"--headless", "--settings", dir + "/velmora.ini", "--tick-ms", std::to_string(tickMs)},
                                  dir + "/logs/master.log");
  std::vector<std::string> traces;
  std::vector<pid_t> agentPids;
  for (int i = 0; i < agents; ++i) {
    const std::string name = AgentName(i);
    traces.push_back(dir + "/trace/" + name);
    fs::create_directory(dir + "/work/" + name);
    agentPids.push_back(farm.Start(BinDir() + "/vlnode",
               {"--shared", net, "--name", name, "--rating", "500", "--render", "builtin", "--frame-ms", "0",
                "--poll-ms", std::to_string(pollMs), "--work", dir + "/work/" + name, "--trace", traces.back(),
                "--quiet"},
               dir + "/logs/" + name + ".log"));
  }
  auto agentsCpu = [&] {
    double sum = 0;
    for (pid_t pid : agentPids) sum += std::max(0.0, CpuSecondsOf(pid));
    return sum;
  };

  // Steady once every agent has started a task.
  const std::uint64_t startLimit = MonotonicUs() + static_cast<std::uint64_t>(kStartLimitSeconds * 1e6);
  for (std::size_t ready = 0; ready < traces.size();) {
    if (TraceShowsTask(traces[ready])) {
      ++ready;
      continue;
    }
    if (!farm.Running(master)) run.problem = "the master ended";
    else if (MonotonicUs() > startLimit) run.problem = "agent " + AgentName(static_cast<int>(ready)) + " got no task";
    else if (!Pause(0.1)) run.problem = "interrupted";
    if (!run.problem.empty()) return run;
  }
  if (!Pause(warmupSeconds)) {
    run.problem = "interrupted";
    return run;
  }

  const double cpuBefore = CpuSecondsOf(master);
  const double agentsCpuBefore = agentsCpu();
  const std::uint64_t from = MonotonicUs();
  if (!Pause(windowSeconds)) {
    run.problem = "interrupted";
    return run;
  }
  const std::uint64_t to = MonotonicUs();
  run.agentsCpuSeconds = agentsCpu() - agentsCpuBefore;
  const bool masterRan = farm.Running(master);
  rusage usage;
  farm.End(master, usage);
  farm.EndAll();
  if (!masterRan) {
    run.problem = "the master ended";
    return run;
  }
  run.masterCpuSeconds = CpuSeconds(usage) - cpuBefore;
  FarmTally tally(from, to);
  for (const std::string& trace : traces) tally.AddTrace(trace);
  run.figures = tally.Figures();
  return run;
}

void BM_Farm(benchmark::State& state) {
  const int agents = static_cast<int>(state.range(0));
  const int tickMs = static_cast<int>(state.range(1));
  const int pollMs = static_cast<int>(state.range(2));
  for (auto _ : state) {
    if (interrupted) {
      failed = true;
      state.SkipWithError("interrupted");
      break;
    }
    testing_support::TempDir dir;
    const FarmRun run = RunFarm(agents, tickMs, pollMs, dir.path());
    if (keepFarm) {
      const std::string kept = dir.path() + "-kept";
      fs::rename(dir.path(), kept);
      std::fprintf(stderr, "farm kept in %s\n", kept.c_str());
    }
    if (!run.problem.empty()) {
      failed = true;
      state.SkipWithError(run.problem.c_str());
      break;
    }
    const FarmFigures& f = run.figures;
    const double tasksPerSecond = static_cast<double>(f.tasks) / f.seconds;
    const double ceiling = agents * 1000.0 / (2.0 * tickMs);
    state.SetIterationTime(f.seconds);
    state.counters["tasks_s"] = tasksPerSecond;
    state.counters["per_agent"] = tasksPerSecond / agents;
    state.counters["ceiling_s"] = ceiling;
    state.counters["of_ceiling"] = tasksPerSecond / ceiling;
    state.counters["gap_med_ms"] = f.gapMedianMs;
    state.counters["gap_p99_ms"] = f.gapP99Ms;
    state.counters["task_med_ms"] = f.taskMedianMs;
    state.counters["master_cpu"] = run.masterCpuSeconds / f.seconds;
    state.counters["agent_cpu_ms"] = f.tasks ? run.agentsCpuSeconds * 1000 / static_cast<double>(f.tasks) : 0;
  }
}

BENCHMARK(BM_Farm)
    ->ArgNames({"agents", "tick_ms", "poll_ms"})
    ->Args({4, 100, 50})
    ->Args({64, 1000, 250})
    ->Args({256, 1000, 250})
    ->Args({256, 100, 50})
    ->Args({512, 100, 50})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// The drive's own pace, the baseline of the farm's: frames of the built-in
// renderer's size written as an agent writes them (a temporary file, synced,
// renamed) into one folder of TMPDIR, then deleted one by one as the master
// deletes them; the time is the deletions'. Every task's frame is deleted, so
// a farm completes no more tasks a second than deletes_s.
void BM_FrameDeletion(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const std::string frame = "P6\n" + std::to_string(kTestFrameWidth) + " " + std::to_string(kTestFrameHeight) +
                            "\n255\n" + std::string(std::size_t{3} * kTestFrameWidth * kTestFrameHeight, '\x40');
  for (auto _ : state) {
    testing_support::TempDir dir;
    for (int n = 0; n < frames; ++n) {
      if (platform::ReplaceFile(dir.File(std::to_string(n) + ".ppm"), frame) != 0) {
        failed = true;
        state.SkipWithError("can't write the frames");
        return;
      }
    }
    platform::DirHandle handle;
    if (handle.Open(dir.path()) != 0) {
      failed = true;
      state.SkipWithError("can't open the frames' folder");
      return;
    }
    platform::DirListing listing(std::move(handle));
    const std::uint64_t from = MonotonicUs();
    for (int n = 0; n < frames; ++n) listing.Remove(std::to_string(n) + ".ppm");
    const double seconds = static_cast<double>(MonotonicUs() - from) / 1e6;
    state.SetIterationTime(seconds);
    state.counters["deletes_s"] = frames / seconds;
  }
}

BENCHMARK(BM_FrameDeletion)->ArgName("frames")->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes this program's own flags out of the command line.
void TakeOwnFlags(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--window_s=", 11) == 0) windowSeconds = std::atof(arg + 11);
    else if (std::strncmp(arg, "--warmup_s=", 11) == 0) warmupSeconds = std::atof(arg + 11);
    else if (std::strcmp(arg, "--keep_farm") == 0) keepFarm = true;
    else argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  TakeOwnFlags(argc, argv);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}
