#pragma once
// Times measured work against a baseline in the same run. Each iteration times
// both; the benchmark's manual time is the measured part, and the counter
// named at construction is the measured time over the baseline time of the
// whole run, set when the object goes.
#include <benchmark/benchmark.h>

#include <chrono>

class AgainstBaseline {
 public:
  AgainstBaseline(benchmark::State& state, const char* counter) : state_(state), counter_(counter) {}
  AgainstBaseline(const AgainstBaseline&) = delete;
  AgainstBaseline& operator=(const AgainstBaseline&) = delete;
  ~AgainstBaseline() {
    if (baseline_ > 0) state_.counters[counter_] = measured_ / baseline_;
  }

  template <typename Work>
  void Baseline(Work&& work) {
    baseline_ += Seconds(work);
  }
  template <typename Work>
  void Measured(Work&& work) {
    MeasuredSeconds(Seconds(work));
  }
  // Counts a measured time the caller took itself (its set-up left out).
  void MeasuredSeconds(double seconds) {
    measured_ += seconds;
    state_.SetIterationTime(seconds);
  }

 private:
  template <typename Work>
  static double Seconds(Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  benchmark::State& state_;
  const char* counter_;
  double baseline_ = 0, measured_ = 0;
};
