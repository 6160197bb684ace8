// Finding nodes and jobs by name in lists of thousands, against one walk
// over the same list in the same loop.
//
//   BM_FindEveryNode/N   Nodes[name] for each of N nodes; find_per_walk is
//                        its time over the time of one walk visiting every
//                        node, which stays level as N grows when a look-up
//                        costs the same whatever the length of the list
//   BM_FindEveryJob/N    Jobs.Find for each of N jobs, the same way
//
// The lists are made directly (no files): only the look-ups are timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/againstbaseline.h"
#include "job/jobcont.h"
#include "node/nodecont.h"

namespace {

std::vector<std::string> Names(int count, const char* prefix) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%04d", prefix, i % 10000);
    names.push_back(name);
  }
  return names;
}

// Visits every item of `list` once, as a search for a missing name would.
template <typename List>
long Walk(const List& list) {
  long seen = 0;
  for (auto* item = list.Head(); item; item = List::Next(item)) seen += item->szName[0];
  return seen;
}

template <typename List, typename Make, typename Find>
void FindEvery(benchmark::State& state, List& list, const char* prefix, Make make, Find find) {
  const std::vector<std::string> names = Names(static_cast<int>(state.range(0)), prefix);
  for (const std::string& name : names) list.Append(make(name.c_str()));
  AgainstBaseline timing(state, "find_per_walk");
  for (auto _ : state) {
    timing.Baseline([&] { benchmark::DoNotOptimize(Walk(list)); });
    timing.Measured([&] {
      for (const std::string& name : names) benchmark::DoNotOptimize(find(name.c_str()));
    });
  }
  while (auto* item = list.Pop()) delete item;
}

void BM_FindEveryNode(benchmark::State& state) {
  FindEvery(
      state, Nodes, "N", [](const char* name) { return new Node(name); },
      [](const char* name) { return Nodes[name]; });
}

void BM_FindEveryJob(benchmark::State& state) {
  FindEvery(
      state, Jobs, "J", [](const char* name) { return new Job(name); },
      [](const char* name) { return Jobs.Find(name); });
}

}  // namespace

BENCHMARK(BM_FindEveryNode)->Arg(256)->Arg(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindEveryJob)->Arg(256)->Arg(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
