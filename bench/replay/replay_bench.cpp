// Replaying the event log of a 65535-frame job at restart, against only
// parsing the same log. The log holds one million records: every frame is
// assigned again and again; most rounds end with a requeue ("E ... 7"), some
// with a completion that the next assignment takes back, and each frame's
// last round completes it. So the replay moves 65535 tasks in and out of its
// three task sets about 500000 times and then finishes every task: with sets
// that scan their list on every add and remove, that is quadratic.
//
//   BM_ParseLog     the baseline: the log read and every record parsed
//   BM_ReplaySets   the same, each record sorted into the three task sets;
//                   sets_per_parse is its time over the parse time measured
//                   in the same loop
//   BM_ReplayLog    ReadJobLog on a freshly loaded job (the load is not
//                   timed): the sets, then every task finished through the
//                   job; replay_per_parse as above (target: at most 3)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/common/againstbaseline.h"
#include "bench/common/shareddir.h"
#include "job/job.h"
#include "job/jobwriter.h"
#include "log/joblog.h"
#include "log/restart.h"
#include "log/savelog.h"
#include "platform/files.h"

namespace {

constexpr std::uint32_t kFrames = 65535;
constexpr std::uint32_t kRecords = 1000000;

jobwriter::JobSpec BigJob() {
  jobwriter::JobSpec job;
  job.goalLast = kFrames - 1;
  jobwriter::ProcessSpec render;
  render.last = kFrames - 1;
  job.processes = {render};
  return job;
}

// The event log: record pairs k = 0, 1, ... on frame k mod kFrames.
std::string BigLog() {
  std::string log;
  log.reserve(std::size_t{kRecords} * 40);
  const std::uint32_t pairs = kRecords / 2;
  for (std::uint32_t k = 0; k < pairs; ++k) {
    const std::uint32_t frame = k % kFrames;
    const std::string node = fmt::format("NODE{}", k % 16);
    log += fmt::format("A {} 0 {} 1996 7 15 10 20 30 0\r\n", frame, node);
    const bool last = k + kFrames >= pairs;
    if (last || k % 5 == 0)
      log += fmt::format("C {} 0 {} 1996 7 15 10 21 30 {}\r\n", frame, node, 60 + frame % 100);
    else
      log += fmt::format("E {} 0 {} 1996 7 15 10 21 30 7\r\n", frame, node);
  }
  return log;
}

// The shared directory holding the job BIG and its log.
class JobsDir : public BenchSharedDir {
 public:
  JobsDir() {
    WriteJob("BIG", BigJob());
    if (platform::ReplaceFile(File("BIG/BIG.LOG"), BigLog())) std::abort();
  }
};

const JobsDir& Shared() {
  static JobsDir dir;
  return dir;
}

// Reads and parses the whole log of BIG; returns the number of records.
std::uint32_t ParseLog() {
  cLogRead reader("BIG");
  std::uint32_t records = 0;
  while (NextLogRecord(reader)) ++records;
  return records;
}

void BM_ParseLog(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    if (ParseLog() != kRecords) {
      state.SkipWithError("the log did not parse");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ParseLog)->Unit(benchmark::kMillisecond);

// Runs `timed` once per iteration against a parse of the same log, and
// reports the sum of its times over the sum of the parse times as `counter`.
template <typename Timed>
void AgainstParse(benchmark::State& state, const char* counter, Timed timed) {
  Shared();
  {
    AgainstBaseline timing(state, counter);
    for (auto _ : state) {
      const double seconds = timed();
      if (seconds < 0) {
        state.SkipWithError("the replay went wrong");
        break;
      }
      timing.MeasuredSeconds(seconds);
      timing.Baseline([] { benchmark::DoNotOptimize(ParseLog()); });
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_ReplaySets(benchmark::State& state) {
  AgainstParse(state, "sets_per_parse", [] {
    const auto t0 = std::chrono::steady_clock::now();
    int done = 0;
    {
      cLogRead reader("BIG");
      TaskSets sets;
      sets.Replay(reader);
      done = sets.done.Count();
    }
    const double seconds = Seconds(t0);
    return done == static_cast<int>(kFrames) ? seconds : -1.0;
  });
}
BENCHMARK(BM_ReplaySets)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReplayLog(benchmark::State& state) {
  AgainstParse(state, "replay_per_parse", [] {
    auto job = std::make_unique<Job>("BIG");
    if (job->LoadJobRec() != 0) return -1.0;
    const auto t0 = std::chrono::steady_clock::now();
    ReadJobLog(job.get());
    const double seconds = Seconds(t0);
    return job->State == jsComplete ? seconds : -1.0;
  });
}
BENCHMARK(BM_ReplayLog)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
