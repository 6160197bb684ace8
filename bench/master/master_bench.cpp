// The master's poll cycle under load: N nodes (256 and 4,000 unless
// --nodes=N[,N...] names others), played from this process through their
// files, and 20 jobs of 1,000 Render frames in the queue.
//
//   BM_ProtocolMinimum/N the baseline: what the node protocol needs of every
//                        cycle, done directly: one listing for registrations,
//                        one for notices, one look-up of the size of each
//                        node's NAME.OUT
//   BM_PollCycleQuiet/N  a cycle in which every node is rendering and none
//                        has written a packet
//   BM_PollCycleBusy/N   a cycle in which an eighth of the nodes report a
//                        finished task and get the next one
//
// Time is the wall and CPU time of the cycle alone (the nodes' side is not
// timed). Counters per cycle: fs_calls (every stat, open, listing and change
// the program made), fs_minimum (the protocol's minimum above), and the calls
// by kind; the busy cycle also gives fs_per_task, its calls above those of a
// quiet cycle of the same farm for each task it dispatched.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/benchmaster.h"
#include "bench/master/fscalls.h"
#include "core/pollcycle.h"
#include "job/jobwriter.h"
#include "node/netpacket.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "tests/node/scripted_node.h"
#include "tests/support/tempdir.h"

namespace {

constexpr int kJobs = 20;
constexpr std::uint32_t kFrames = 1000;

int ReportsPerCycle(int nodes) { return nodes / 8 > 0 ? nodes / 8 : 1; }

// The farm of `count` nodes, every one ACTIVE with a task, and the jobs
// loaded.
struct LoadFarm {
  explicit LoadFarm(int count) : count(count) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "N%04d", i % 10000);
      nodes.emplace_back(dir.Dir(), name);
      nodes.back().Register(static_cast<std::uint16_t>(100 + i % 7 * 50));
    }
    PollCycle();  // attached; packet 38 waits for each
    for (auto& node : nodes) {
      node.Take();
      node.Send(nmNodeActivating);
    }
    jobwriter::JobSpec job;
    jobwriter::ProcessSpec render;
    render.last = kFrames - 1;
    job.processes = {render};
    job.goalLast = kFrames - 1;
    for (int j = 0; j < kJobs; ++j) {
      const std::string name = "JOB" + std::to_string(j);
      platform::MakeDirectory(dir.File(name));
      jobwriter::WriteJobFile(dir.File(name + "/" + name + ".JOB"), job);
      dir.Write(name + ".JBN", "");
    }
    PollCycle();  // every node ACTIVE, the jobs loaded, a task sent to each node
    waiting = std::uint64_t{kJobs} * kFrames;
    for (auto& node : nodes) waiting -= TakeTask(node);
  }

  // Takes what waits in the node's NAME.IN; 1 when it was a task.
  static int TakeTask(testing_support::ScriptedNode& node) {
    const std::optional<NetPacket> packet = node.Take();
    return packet && (packet->wMsg == nmNetRequestNewJobTask || packet->wMsg == nmNetRequestCurrentJobTask);
  }

  const int count;
  BenchMaster master;
  testing_support::TempDir& dir = master.dir;
  std::vector<testing_support::ScriptedNode> nodes;
  std::uint64_t waiting = 0;  // tasks not handed out yet
  int nextReport = 0;
};

// The farm of `count` nodes with at least `tasks` tasks still waiting: the
// one of the last benchmark when it has them, else a new one (the master's
// lists are global, so there is one farm at a time).
LoadFarm& Farm(int count, std::uint64_t tasks = 0) {
  static std::unique_ptr<LoadFarm> farm;
  if (!farm || farm->count != count || farm->waiting < tasks) {
    farm.reset();
    farm = std::make_unique<LoadFarm>(count);
  }
  return *farm;
}

// Busy cycles that stay within the queue: every report gets a next task.
int BusyCycles(int nodes) {
  const std::uint64_t waiting = std::uint64_t{kJobs} * kFrames - static_cast<std::uint64_t>(nodes);
  const std::uint64_t cycles = waiting / static_cast<std::uint64_t>(ReportsPerCycle(nodes));
  return static_cast<int>(cycles < 200 ? cycles : 200);
}

void Report(benchmark::State& state, const FsCalls& calls, std::uint64_t cycles) {
  const double n = static_cast<double>(cycles ? cycles : 1);
  state.counters["fs_calls"] = static_cast<double>(calls.Total()) / n;
  state.counters["fs_minimum"] = static_cast<double>(2 + state.range(0));
  state.counters["listings"] = static_cast<double>(calls.listings) / n;
  state.counters["lookups"] = static_cast<double>(calls.lookups) / n;
  state.counters["opens"] = static_cast<double>(calls.opens) / n;
  state.counters["changes"] = static_cast<double>(calls.changes) / n;
}

// Adds the calls of `work` to `total`.
template <typename Work>
void Counted(FsCalls& total, Work work) {
  const FsCalls before = FsCallCounts();
  work();
  const FsCalls& after = FsCallCounts();
  total.listings += after.listings - before.listings;
  total.lookups += after.lookups - before.lookups;
  total.opens += after.opens - before.opens;
  total.changes += after.changes - before.changes;
}

void BM_ProtocolMinimum(benchmark::State& state) {
  LoadFarm& farm = Farm(static_cast<int>(state.range(0)));
  const std::string shared = farm.dir.Dir();
  std::vector<std::string> outs;
  for (auto& node : farm.nodes) outs.push_back(shared + node.name() + ".OUT");
  FsCalls calls;
  for (auto _ : state) {
    Counted(calls, [&] {
      benchmark::DoNotOptimize(platform::FindFiles(shared + "*.NEW"));
      benchmark::DoNotOptimize(platform::FindFiles(shared + "*.JBN"));
      for (const std::string& out : outs) benchmark::DoNotOptimize(platform::LookUpSize(out));
    });
  }
  Report(state, calls, state.iterations());
}

void BM_PollCycleQuiet(benchmark::State& state) {
  Farm(static_cast<int>(state.range(0)));
  FsCalls calls;
  for (auto _ : state) Counted(calls, [] { PollCycle(); });
  Report(state, calls, state.iterations());
}

void BM_PollCycleBusy(benchmark::State& state) {
  const int reports = ReportsPerCycle(static_cast<int>(state.range(0)));
  LoadFarm& farm = Farm(static_cast<int>(state.range(0)),
                        static_cast<std::uint64_t>(state.max_iterations) * static_cast<std::uint64_t>(reports));
  FsCalls quiet;
  Counted(quiet, [] { PollCycle(); });
  FsCalls calls;
  std::uint64_t dispatched = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The next nodes in turn finish their tasks; the others go on rendering.
    for (int k = 0; k < reports; ++k) {
      farm.nodes[static_cast<std::size_t>(farm.nextReport)].Send(nmNodeTaskComplete, 0, 60);
      farm.nextReport = (farm.nextReport + 1) % farm.count;
    }
    state.ResumeTiming();
    Counted(calls, [] { PollCycle(); });
    state.PauseTiming();
    for (auto& node : farm.nodes) dispatched += static_cast<std::uint64_t>(LoadFarm::TakeTask(node));
    state.ResumeTiming();
  }
  farm.waiting -= dispatched;
  if (dispatched != state.iterations() * static_cast<std::uint64_t>(reports))
    state.SkipWithError("a report got no next task");
  Report(state, calls, state.iterations());
  const double above = static_cast<double>(calls.Total()) -
                       static_cast<double>(quiet.Total()) * static_cast<double>(state.iterations());
  state.counters["fs_per_task"] = dispatched ? above / static_cast<double>(dispatched) : 0;
}

// The node counts of --nodes=N[,N...], taken out of the arguments; 256 and
// 4,000 when it is not given.
std::vector<int> NodeCounts(int& argc, char** argv) {
  std::vector<int> counts;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--nodes=", 8) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    for (const char* p = argv[i] + 8; *p;) {
      char* end = nullptr;
      const long n = std::strtol(p, &end, 10);
      if (end == p || n < 1 || n > 10000) {
        std::fprintf(stderr, "master_bench: --nodes takes counts from 1 to 10000\n");
        std::exit(2);
      }
      counts.push_back(static_cast<int>(n));
      p = *end == ',' ? end + 1 : end;
    }
  }
  argc = kept;
  return counts.empty() ? std::vector<int>{256, 4000} : counts;
}

}  // namespace

int main(int argc, char** argv) {
  // By node count, so each farm serves its three benchmarks in turn.
  for (const int nodes : NodeCounts(argc, argv)) {
    benchmark::RegisterBenchmark("BM_ProtocolMinimum", BM_ProtocolMinimum)->Arg(nodes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PollCycleQuiet", BM_PollCycleQuiet)->Arg(nodes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PollCycleBusy", BM_PollCycleBusy)
        ->Arg(nodes)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(BusyCycles(nodes));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
