// One scheduling step on a farm of 256 idle nodes and 16 jobs, by the
// scheduler and by the literal search, in one run; prints how many times
// faster the scheduler is.
//
// Each job renders frames 0..F-1 (process 0), renders them again from frames
// i-1, i and i+1 of process 0 (process 1), and writes frame i of process 1 to
// disk (process 2, the goal). Every idle node makes the literal search walk
// every goal of every job and every path below it: five tasks per goal frame,
// sixteen jobs, 256 times. The scheduler walks the jobs once and then takes
// in the tasks given back between steps. Both hand out the same 192 tasks
// through the node files and the event logs; that cost alone is measured
// too, so the ratio of the searches shows.
//
// Then the steps of a busy farm of 20 long jobs where few tasks change
// between steps: 8 of 64 nodes report each time. The scheduler takes in
// what changed and leaves the other tasks alone, so its step costs the same
// with 1,000 frames per job as with 65,535; the literal search walks every
// waiting task for every idle node. A step after no change (8 idle nodes
// that find nothing to take) is the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "job/schedule.h"
#include "tests/schedule/farm.h"
#include "tests/schedule/oracle.h"
#include "tests/support/tempdir.h"

namespace {

using schedtest::Farm;
using schedtest::FarmSpec;

constexpr int kNodes = 256;
constexpr int kJobs = 16;
constexpr int kBusyJobs = 20;
constexpr int kBusyNodes = 64;
constexpr int kReporting = 8;  // nodes that report between two busy steps

FarmSpec BenchFarmSpec(std::uint32_t frames) {
  FarmSpec spec;
  const std::uint32_t last = frames - 1;
  for (int j = 0; j < kJobs; ++j) {
    std::vector<jobwriter::ProcessSpec> processes = {
        schedtest::Process(0, last),
        schedtest::Process(0, last, ttRender,
                           {jobwriter::Linear(0, 1, 1, last, 1, 0xFFFFFFFFu), jobwriter::Linear(0, 1, 0, last),
                            jobwriter::Linear(0, 1, 0, last - 1, 1, 1)}),
        schedtest::Process(0, last, ttNetToDisk, {jobwriter::Linear(1, 1, 0, last)}),
    };
    char name[9];
    std::snprintf(name, sizeof name, "JOB%02d", j);
    spec.jobs.push_back({name, schedtest::GoalJob(2, processes, static_cast<std::uint16_t>(8 + (j * 5) % 40))});
  }
  // Ratings from 1000 down to 100; every fourth node cannot render; virtual
  // memory from 8 to 64 MB; little RAM on many, so the memory rule acts.
  for (int n = 0; n < kNodes; ++n) {
    schedtest::NodeSpec node;
    char name[9];
    std::snprintf(name, sizeof name, "N%03d", n);
    node.name = name;
    node.rating = static_cast<std::uint16_t>(1000 - n * 900 / (kNodes - 1));
    node.caps = n % 4 == 3 ? 0 : 1;
    node.virtMem = static_cast<std::uint16_t>(8 + (n * 7) % 57);
    node.ram = static_cast<std::uint16_t>(2 + n % 31);
    spec.nodes.push_back(node);
  }
  return spec;
}

// A farm in its own temporary shared directory.
struct BenchFarm {
  explicit BenchFarm(std::uint32_t frames) : dir(temp.Dir()), farm(dir, BenchFarmSpec(frames)) {
    if (!farm.ok()) std::fprintf(stderr, "farm: %s\n", farm.error.c_str());
  }
  // Gives every handed-out task back, so the next step starts from the same farm.
  void Reset() {
    farm.TakePackets();
    for (Node* node = farm.nodes.Head(); node; node = NodeContainer::Next(node)) {
      if (node->bHasTask) node->AbortTask(7);
      node->bState = ACTIVE;
    }
  }
  testing_support::TempDir temp;
  std::string dir;
  Farm farm;
};

template <bool kLiteral>
void Step(benchmark::State& state) {
  BenchFarm bench(static_cast<std::uint32_t>(state.range(0)));
  bench.farm.Enter();
  const ScheduleSettings settings;  // processing jobs, by node capabilities
  Scheduler scheduler;
  long handedOut = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Reset();
    state.ResumeTiming();
    if (kLiteral) {
      oracle::ScheduleTasks(bench.farm.jobs, bench.farm.nodes, settings);
    } else {
      scheduler.ScheduleTasks(bench.farm.jobs, bench.farm.nodes, settings);
    }
    state.PauseTiming();
    handedOut = 0;
    for (Node* node = bench.farm.nodes.Head(); node; node = NodeContainer::Next(node)) handedOut += node->bHasTask;
    state.ResumeTiming();
  }
  state.counters["handed_out"] = static_cast<double>(handedOut);
  state.SetComplexityN(state.range(0));
}

void BM_LiteralStep(benchmark::State& state) { Step<true>(state); }
void BM_Step(benchmark::State& state) { Step<false>(state); }

// The floor of any scheduler: handing the step's tasks to the same nodes
// without searching (one packet and one log record each).
void BM_HandOutOnly(benchmark::State& state) {
  BenchFarm bench(static_cast<std::uint32_t>(state.range(0)));
  bench.farm.Enter();
  Scheduler().ScheduleTasks(bench.farm.jobs, bench.farm.nodes, ScheduleSettings{});
  std::vector<std::pair<Node*, Task>> given;
  for (Node* node = bench.farm.nodes.Head(); node; node = NodeContainer::Next(node)) {
    if (node->bHasTask) given.emplace_back(node, node->task);
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Job*> jobs;
    for (const auto& [node, task] : given) jobs.push_back(node->pJob);
    bench.Reset();
    state.ResumeTiming();
    for (std::size_t n = 0; n < given.size(); ++n) jobs[n]->AssignTask(given[n].first, given[n].second);
  }
}

// 20 jobs of F frames rendered (process 0) and written to disk (process 1,
// the goal), and 64 nodes that render, or with `rendering` false none.
FarmSpec BusyFarmSpec(std::uint32_t frames, bool rendering) {
  FarmSpec spec;
  const std::uint32_t last = frames - 1;
  for (int j = 0; j < kBusyJobs; ++j) {
    char name[9];
    std::snprintf(name, sizeof name, "BUSY%02d", j);
    spec.jobs.push_back({name, schedtest::GoalJob(1, {schedtest::Process(0, last),
                                                      schedtest::Process(0, last, ttNetToDisk,
                                                                         {jobwriter::Linear(0, 1, 0, last)})})});
  }
  for (int n = 0; n < kBusyNodes; ++n) {
    schedtest::NodeSpec node;
    char name[9];
    std::snprintf(name, sizeof name, "B%03d", n);
    node.name = name;
    node.caps = rendering ? 1 : 0;
    spec.nodes.push_back(node);
  }
  return spec;
}

// Each step after 8 nodes (the next 8 in turn) reported their tasks done;
// the step gives them the disk writes their renders made ready, or the next
// frames.
template <bool kLiteral>
void BusyStep(benchmark::State& state) {
  testing_support::TempDir temp;
  Farm farm(temp.Dir(), BusyFarmSpec(static_cast<std::uint32_t>(state.range(0)), true));
  if (!farm.ok()) std::fprintf(stderr, "farm: %s\n", farm.error.c_str());
  const ScheduleSettings settings;
  Scheduler scheduler;
  const auto step = [&] {
    if (kLiteral) {
      oracle::ScheduleTasks(farm.jobs, farm.nodes, settings);
    } else {
      scheduler.ScheduleTasks(farm.jobs, farm.nodes, settings);
    }
  };
  step();
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    farm.TakePackets();
    for (int n = 0; n < kReporting; ++n, next = (next + 1) % kBusyNodes) {
      Node& node = *farm.node(next);
      if (node.bState == PROCESSING) node.TaskComplete(1);
      node.bState = ACTIVE;
    }
    state.ResumeTiming();
    step();
  }
  state.counters["job_walks"] = static_cast<double>(scheduler.JobWalks());
}

void BM_BusyLiteralStep(benchmark::State& state) { BusyStep<true>(state); }
void BM_BusyStep(benchmark::State& state) { BusyStep<false>(state); }

// A step after no change: 8 idle nodes that render nothing search every job
// and find no task they take.
void BM_StepAfterNoChange(benchmark::State& state) {
  testing_support::TempDir temp;
  Farm farm(temp.Dir(), BusyFarmSpec(static_cast<std::uint32_t>(state.range(0)), false));
  const ScheduleSettings settings;
  Scheduler scheduler;
  for (int n = kReporting; n < kBusyNodes; ++n) farm.node(static_cast<std::size_t>(n))->bState = INACTIVE;
  scheduler.ScheduleTasks(farm.jobs, farm.nodes, settings);
  for (auto _ : state) scheduler.ScheduleTasks(farm.jobs, farm.nodes, settings);
}

BENCHMARK(BM_LiteralStep)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HandOutOnly)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_BusyLiteralStep)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BusyStep)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAfterNoChange)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);

// Keeps the time of every run (the median of repeated runs) and prints the
// ratio of the two steps at the full farm size and the busy steps against
// their baselines.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, the median stands for the runs.
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* frames : {"1000", "65535"}) {
      const auto literal = times_.find(std::string("BM_BusyLiteralStep/") + frames + "/iterations:3");
      const auto fast = times_.find(std::string("BM_BusyStep/") + frames);
      const auto still = times_.find(std::string("BM_StepAfterNoChange/") + frames);
      if (literal == times_.end() || fast == times_.end() || still == times_.end()) continue;
      std::printf("\nbusy step, 20 jobs of 2 x %s frames, 8 of 64 nodes reporting: literal search %.1f ms, "
                  "scheduler %.3f ms, step after no change %.3f ms\n",
                  frames, literal->second, fast->second / 1000, still->second / 1000);
    }
    const auto literal = times_.find("BM_LiteralStep/2000/iterations:3");
    const auto fast = times_.find("BM_Step/2000");
    const auto handOut = times_.find("BM_HandOutOnly/2000");
    if (literal == times_.end() || fast == times_.end() || fast->second <= 0) return;
    std::printf("\nscheduling step, 256 nodes, 16 jobs of 3 x 2000 frames: literal search %.1f ms, "
                "scheduler %.2f ms, ratio %.0fx\n",
                literal->second, fast->second, literal->second / fast->second);
    if (handOut != times_.end() && fast->second > handOut->second) {
      std::printf("without the %.2f ms of handing out the tasks: %.1f ms against %.2f ms, ratio %.0fx\n",
                  handOut->second, literal->second - handOut->second, fast->second - handOut->second,
                  (literal->second - handOut->second) / (fast->second - handOut->second));
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
