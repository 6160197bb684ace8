// Registration and exit with many nodes, against the one listing of the
// shared directory that every cycle makes.
//
//   BM_ListingAlone/N    the baseline: one listing of the shared directory
//                        holding the registration files of N nodes
//   BM_RegisterAll/N     one poll cycle in which N nodes that registered at
//                        once are attached
//   BM_ExitAll/N         the exit command's disconnection of N idle nodes
//
// Each figure is the time of that work alone (writing the nodes' files and
// removing the nodes are not timed); the CPU column is the one to read on a
// shared machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/common/benchmaster.h"
#include "core/pollcycle.h"
#include "foundation/globals.h"
#include "node/nodecont.h"
#include "platform/dirsearch.h"
#include "platform/path.h"
#include "tests/node/scripted_node.h"
#include "tests/support/tempdir.h"

namespace {

// A shared directory with the master's settings pointing at it.
struct Farm {
  // `count` nodes write their registrations.
  void Register(int count) {
    nodes.clear();
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "N%04d", i % 10000);
      nodes.emplace_back(dir.Dir(), name);
      nodes.back().Register(static_cast<std::uint16_t>(100 + i % 7 * 50));
    }
  }

  BenchMaster master;
  testing_support::TempDir& dir = master.dir;
  std::vector<testing_support::ScriptedNode> nodes;
};

// Removes every node and its files: the master's disconnection, then the cycle
// that drops the nodes.
void Clear() {
  Nodes.DisconnectAllNodes();
  PollCycle();
}

void BM_ListingAlone(benchmark::State& state) {
  Farm farm;
  farm.Register(static_cast<int>(state.range(0)));
  const std::string pattern = platform::MergePath("", WinApp::szNetDir, "*", ".NEW");
  for (auto _ : state) benchmark::DoNotOptimize(platform::FindFiles(pattern));
}

void BM_RegisterAll(benchmark::State& state) {
  Farm farm;
  for (auto _ : state) {
    state.PauseTiming();
    farm.Register(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    PollCycle();
    state.PauseTiming();
    if (Nodes.lCount != state.range(0)) state.SkipWithError("not every node attached");
    Clear();
    state.ResumeTiming();
  }
}

void BM_ExitAll(benchmark::State& state) {
  Farm farm;
  for (auto _ : state) {
    state.PauseTiming();
    farm.Register(static_cast<int>(state.range(0)));
    PollCycle();
    state.ResumeTiming();
    Nodes.DisconnectAllNodes();
    state.PauseTiming();
    PollCycle();
    if (Nodes.lCount != 0) state.SkipWithError("a node stayed");
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_ListingAlone)->Arg(256)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterAll)->Arg(256)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExitAll)->Arg(256)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
