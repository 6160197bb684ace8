// Loading a job of 65535 frames with inputs, against reading its job file.
// The job has three processes of 65535 frames: renders, a copy of each
// rendered frame (an index-table input, 256 KB of table) and a movie step
// that takes the copies (a linear input). The goal is every movie frame, so
// the load resolves 131070 inputs and counts 196605 tasks.
//
//   BM_ReadJobFile      the baseline: the job file read into memory once
//   BM_GraphMemory      the other baseline: the arrays a loaded graph of the
//                       job holds, allocated and zeroed
//   BM_LoadJob          Job::LoadJobRec (read, resolve, check, count, the
//                       directories, which exist after the first round, and
//                       the event log); load_per_read is its time over the
//                       read time measured in the same loop
//   BM_LoadJobReversed  the same job with its processes listed the other way
//                       round, so that every input names a later process
//   BM_LoadJobBothWays  the job with renders that also take each other's
//                       frames, lower and higher ones, so that the load walks
//                       the graph to check it and count it
//   BM_ResolveInputs    the reader's share: every input of every frame
//   BM_ResolveLiteral   the same through a seek and a read per field
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/againstbaseline.h"
#include "bench/common/shareddir.h"
#include "job/job.h"
#include "job/jobfile.h"
#include "job/jobwriter.h"
#include "platform/files.h"
#include "tests/jobfile/literaljobfile.h"

namespace {

constexpr std::uint32_t kLast = 65534;

enum class Layout { kForward, kReversed, kBothWays };

// Renders, copies and the movie as processes 0, 1 and 2 (2, 1 and 0 when
// reversed). Both ways, an even render frame also takes the next frame and an
// odd one the frame two before.
jobwriter::JobSpec BigJob(Layout layout) {
  const bool reversed = layout == Layout::kReversed;
  const auto number = [reversed](std::uint16_t p) {
    return static_cast<std::uint16_t>(reversed ? 2 - p : p);
  };
  jobwriter::JobSpec job;
  job.goalProcess = number(2);
  job.goalLast = kLast;
  jobwriter::ProcessSpec render, copy, movie;
  render.last = copy.last = movie.last = kLast;
  copy.type = 50;
  movie.type = 257;
  std::vector<std::uint32_t> table(kLast + 1);
  for (std::uint32_t i = 0; i <= kLast; ++i) table[i] = i;
  copy.inputs = {jobwriter::IndexTable(number(0), 1, 0, std::move(table))};
  movie.inputs = {jobwriter::Linear(number(1), 1, 0, kLast)};
  if (layout == Layout::kBothWays) {
    std::vector<std::uint32_t> own(kLast + 1, kNoProducerIndex);
    for (std::uint32_t i = 0; i < kLast; i += 2) own[i] = i + 1;
    for (std::uint32_t i = 3; i <= kLast; i += 2) own[i] = i - 2;
    render.inputs = {jobwriter::IndexTable(number(0), 1, 0, std::move(own))};
  }
  job.processes = reversed ? std::vector{movie, copy, render} : std::vector{render, copy, movie};
  return job;
}

// The shared directory holding the jobs BIG, REV (BIG reversed) and TWO (both
// ways).
class JobsDir : public BenchSharedDir {
 public:
  JobsDir() {
    WriteJob("BIG", BigJob(Layout::kForward));
    WriteJob("REV", BigJob(Layout::kReversed));
    WriteJob("TWO", BigJob(Layout::kBothWays));
  }
};

const JobsDir& Shared() {
  static JobsDir dir;
  return dir;
}

std::int64_t FileBytes(const std::string& name = "BIG") {
  std::string data;
  platform::ReadWholeFile(Shared().JobFile(name), data);
  return static_cast<std::int64_t>(data.size());
}

void BM_ReadJobFile(benchmark::State& state) {
  const std::string path = Shared().JobFile("BIG");
  for (auto _ : state) {
    std::string data;
    platform::ReadWholeFile(path, data);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_ReadJobFile)->Unit(benchmark::kMillisecond);

// The sizes of the arrays a loaded job holds: per process its task states,
// walk marks, output states and input records, then the consumer index (a
// start per task and one more, a task per valid input).
std::vector<std::size_t> GraphArrays(const Job& job) {
  std::vector<std::size_t> sizes;
  std::size_t tasks = 0, consumers = 0;
  for (std::uint16_t p = 0; p < job.wProcesses; ++p) {
    const Job::sProcInfo& proc = job.pProcs[p];
    const std::size_t count = proc.Count();
    sizes.insert(sizes.end(), {count * sizeof(_TaskState), count * sizeof(std::uint16_t),
                               count * (proc.out ? proc.out : 1) * sizeof(_OutputState),
                               (proc.ins ? count * proc.ins : 1) * sizeof(VL_Input)});
    tasks += count;
    for (std::uint32_t i = proc.minIndex; i <= proc.maxIndex; ++i) {
      for (std::uint32_t k = 0; k < proc.ins; ++k) consumers += job._input(p, k, i).bValid;
    }
  }
  sizes.insert(sizes.end(), {(tasks + 1) * sizeof(std::uint32_t), consumers * sizeof(Task)});
  return sizes;
}

void BM_GraphMemory(benchmark::State& state) {
  Shared();
  Job loaded("BIG");
  if (loaded.LoadJobRec() != 0) {
    state.SkipWithError("the job did not load");
    return;
  }
  const std::vector<std::size_t> sizes = GraphArrays(loaded);
  std::size_t bytes = 0;
  for (std::size_t size : sizes) bytes += size;
  for (auto _ : state) {
    std::vector<std::unique_ptr<char[]>> arrays;
    for (std::size_t size : sizes) {
      arrays.emplace_back(new char[size]());
      benchmark::DoNotOptimize(arrays.back().get());
    }
  }
  state.counters["graph_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GraphMemory)->Unit(benchmark::kMillisecond);

void LoadJob(benchmark::State& state, const char* name) {
  const std::string path = Shared().JobFile(name);
  {
    AgainstBaseline timing(state, "load_per_read");
    for (auto _ : state) {
      timing.Baseline([&] {
        std::string data;
        platform::ReadWholeFile(path, data);
        benchmark::DoNotOptimize(data.data());
      });
      std::unique_ptr<Job> job;
      int result = -1;
      timing.Measured([&] {
        job = std::make_unique<Job>(name);
        result = job->LoadJobRec();
      });
      job.reset();  // freeing the graph is not part of the load
      if (result != 0) {
        state.SkipWithError("the job did not load");
        break;
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(name));
}
void BM_LoadJob(benchmark::State& state) { LoadJob(state, "BIG"); }
void BM_LoadJobReversed(benchmark::State& state) { LoadJob(state, "REV"); }
void BM_LoadJobBothWays(benchmark::State& state) { LoadJob(state, "TWO"); }
BENCHMARK(BM_LoadJob)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJobReversed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJobBothWays)->UseManualTime()->Unit(benchmark::kMillisecond);

void ResolveAll(const VL_JobFile& file, std::vector<VL_Input>& out) {
  for (std::uint16_t p = 1; p <= 2; ++p) file.processInputs(p, 0, 0, kLast + 1, out.data(), 1);
}

void ResolveAll(const LiteralJobFile& file, std::vector<VL_Input>& out) {
  for (std::uint16_t p = 1; p <= 2; ++p)
    for (std::uint32_t i = 0; i <= kLast; ++i) out[i] = file.processInput(p, 0, i);
}

template <typename Reader>
void BM_Resolve(benchmark::State& state) {
  const std::string path = Shared().JobFile("BIG");
  std::vector<VL_Input> inputs(kLast + 1);
  for (auto _ : state) {
    Reader file(path.c_str());
    ResolveAll(file, inputs);
    benchmark::DoNotOptimize(inputs.data());
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_Resolve<VL_JobFile>)->Name("BM_ResolveInputs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resolve<LiteralJobFile>)->Name("BM_ResolveLiteral")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
