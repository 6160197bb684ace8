// The master's poll cycle under load: 256 nodes, played from this process
// through their files, and 20 jobs of 500 Render frames in the queue.
//
//   BM_ProtocolMinimum   the baseline: what the node protocol needs of every
//                        cycle, done directly: one listing for registrations,
//                        one for notices, one look-up of each node's NAME.OUT
//   BM_PollCycleQuiet    a cycle in which every node is rendering and none
//                        has written a packet
//   BM_PollCycleBusy     a cycle in which 32 of the nodes report a finished
//                        task and get the next one
//
// Time is the CPU time of the cycle alone (the nodes' side is not timed).
// Counters per cycle: fs_calls (every stat, open, listing and change the
// program made), fs_minimum (the protocol's minimum above), and the calls by
// kind.
#include <benchmark/benchmark.h>

#include <ostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/master/fscalls.h"
#include "bench/common/benchmaster.h"
#include "core/pollcycle.h"
#include "foundation/globals.h"
#include "job/jobcont.h"
#include "job/jobwriter.h"
#include "node/nodecont.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/node/scripted_node.h"
#include "tests/support/tempdir.h"

namespace {

constexpr int kNodes = 256;
constexpr int kJobs = 20;
constexpr std::uint32_t kFrames = 500;
constexpr int kReportsPerCycle = 32;

// The farm, set up once for the program.
struct LoadFarm {
  LoadFarm() {
    for (int i = 0; i < kNodes; ++i) {
      char name[9];
      std::snprintf(name, sizeof name, "N%03d", i);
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
    for (auto& node : nodes) node.Take();
  }
  BenchMaster master;
  testing_support::TempDir& dir = master.dir;
  std::vector<testing_support::ScriptedNode> nodes;
  int nextReport = 0;
};

LoadFarm& Farm() {
  static LoadFarm farm;
  return farm;
}

void Report(benchmark::State& state, const FsCalls& calls, std::uint64_t cycles) {
  const double n = static_cast<double>(cycles ? cycles : 1);
  state.counters["fs_calls"] = static_cast<double>(calls.Total()) / n;
  state.counters["fs_minimum"] = 2 + kNodes;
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
  LoadFarm& farm = Farm();
  const std::string shared = farm.dir.Dir();
  std::vector<std::string> outs;
  for (auto& node : farm.nodes) outs.push_back(shared + node.name() + ".OUT");
  FsCalls calls;
  for (auto _ : state) {
    Counted(calls, [&] {
      benchmark::DoNotOptimize(platform::FindFiles(shared + "*.NEW"));
      benchmark::DoNotOptimize(platform::FindFiles(shared + "*.JBN"));
      for (const std::string& out : outs) benchmark::DoNotOptimize(platform::LookUp(out));
    });
  }
  Report(state, calls, state.iterations());
}

void BM_PollCycleQuiet(benchmark::State& state) {
  Farm();
  FsCalls calls;
  for (auto _ : state) Counted(calls, [] { PollCycle(); });
  Report(state, calls, state.iterations());
}

void BM_PollCycleBusy(benchmark::State& state) {
  LoadFarm& farm = Farm();
  FsCalls calls;
  for (auto _ : state) {
    state.PauseTiming();
    // The next nodes in turn finish their tasks; the others go on rendering.
    for (int k = 0; k < kReportsPerCycle; ++k) {
      farm.nodes[farm.nextReport].Send(nmNodeTaskComplete, 0, 60);
      farm.nextReport = (farm.nextReport + 1) % kNodes;
    }
    state.ResumeTiming();
    Counted(calls, [] { PollCycle(); });
    state.PauseTiming();
    for (auto& node : farm.nodes) node.Take();  // the next tasks
    state.ResumeTiming();
  }
  Report(state, calls, state.iterations());
}

}  // namespace

BENCHMARK(BM_ProtocolMinimum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollCycleQuiet)->Unit(benchmark::kMicrosecond);
// 200 cycles of 32 reports stay within the 10000 frames of the queue.
BENCHMARK(BM_PollCycleBusy)->Unit(benchmark::kMicrosecond)->Iterations(200);

BENCHMARK_MAIN();
