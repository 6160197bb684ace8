#pragma once
// The wall time of one poll cycle of a desktop benchmark, with the repaints
// the cycle asked for done before the clock stops, and the windows' share of
// it against the same cycle without them.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/pollcycle.h"

inline double TimedPollCycle() {
  const auto start = std::chrono::steady_clock::now();
  PollCycle();
  QCoreApplication::processEvents();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the benchmark's iterations: each times `cycle` after `attach` (the
// manual time) and again after `detach`, the baseline. Counters: `counter`,
// the windows' share of a cycle, and "baseline_ms", the cycle without them.
template <typename Attach, typename Detach, typename Cycle>
void TimeWindowsShare(benchmark::State& state, const char* counter, Attach attach, Detach detach, Cycle cycle) {
  double with = 0, without = 0;
  for (auto _ : state) {
    attach();
    const double measured = cycle();
    detach();
    without += cycle();
    with += measured;
    state.SetIterationTime(measured);
  }
  const double cycles = static_cast<double>(state.iterations());
  state.counters[counter] = (with - without) / cycles * 1000;
  state.counters["baseline_ms"] = without / cycles * 1000;
}
