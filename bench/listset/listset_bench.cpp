// The hashed list set against the scanning set it replaces, on the work of a
// log replay: every frame of a job added, checked and removed. The removals
// and checks go in a shuffled order, so the scanning set walks half the list
// on average for each, as it does when many nodes finish frames out of order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/frameproc.h"
#include "base/listset.h"
#include "tests/base/literallistset.h"

namespace {

std::vector<std::uint32_t> Shuffled(std::uint32_t n) {
  std::vector<std::uint32_t> frames(n);
  for (std::uint32_t i = 0; i < n; ++i) frames[i] = i;
  std::shuffle(frames.begin(), frames.end(), std::mt19937(7));
  return frames;
}

template <typename Set>
void AddCheckRemove(benchmark::State& state) {
  const auto n = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint32_t> order = Shuffled(n);
  for (auto _ : state) {
    Set set;
    for (std::uint32_t f = 0; f < n; ++f) set.AddItem(cFrameProc(0, f, f, "node"));
    // A second add of every frame, as a requeued task is assigned again.
    for (std::uint32_t f = 0; f < n; ++f) set.AddItem(cFrameProc(0, f, 0, "other"));
    int present = 0;
    for (std::uint32_t f : order) present += set.ItemPresent(cFrameProc(0, f));
    for (std::uint32_t f : order) set.RemoveItem(cFrameProc(0, f));
    benchmark::DoNotOptimize(present);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void Hashed(benchmark::State& state) { AddCheckRemove<cListSet<cFrameProc>>(state); }
void Scanning(benchmark::State& state) { AddCheckRemove<LiteralListSet<cFrameProc>>(state); }

BENCHMARK(Hashed)->RangeMultiplier(4)->Range(1024, 65535)->Unit(benchmark::kMillisecond);
// The scan is quadratic: at 65535 frames one round already takes seconds.
BENCHMARK(Scanning)->RangeMultiplier(4)->Range(1024, 65535)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
