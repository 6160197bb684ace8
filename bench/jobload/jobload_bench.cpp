// Loading a job of 65535 frames with inputs, against reading its job file.
// The job has three processes of 65535 frames: renders, a copy of each
// rendered frame (an index-table input, 256 KB of table) and a movie step
// that takes the copies (a linear input). The goal is every movie frame, so
// the load resolves 131070 inputs and counts 196605 tasks.
//
//   BM_ReadJobFile      the baseline: the job file read into memory once
//   BM_LoadJob          Job::LoadJobRec (read, resolve, check, count,
//                       directories and event log); load_per_read is its
//                       time over the read time measured in the same loop
//   BM_ResolveInputs    the reader's share: every input of every frame
//   BM_ResolveLiteral   the same through a seek and a read per field
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/globals.h"
#include "job/job.h"
#include "job/jobfile.h"
#include "job/jobwriter.h"
#include "platform/files.h"
#include "tests/jobfile/literaljobfile.h"

namespace {

constexpr std::uint32_t kLast = 65534;

jobwriter::JobSpec BigJob() {
  jobwriter::JobSpec job;
  job.goalProcess = 2;
  job.goalLast = kLast;
  jobwriter::ProcessSpec render, copy, movie;
  render.last = copy.last = movie.last = kLast;
  copy.type = 50;
  movie.type = 257;
  std::vector<std::uint32_t> table(kLast + 1);
  for (std::uint32_t i = 0; i <= kLast; ++i) table[i] = i;
  copy.inputs = {jobwriter::IndexTable(0, 1, 0, std::move(table))};
  movie.inputs = {jobwriter::Linear(1, 1, 0, kLast)};
  job.processes = {render, copy, movie};
  return job;
}

// A shared directory holding the job BIG, removed at exit.
class SharedDir {
 public:
  SharedDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    WinApp::szNetDir = dir_ + "/";
    if (platform::MakeDirectory(dir_ + "/BIG") ||
        jobwriter::WriteJobFile(JobFile(), BigJob()))
      std::abort();
  }
  ~SharedDir() { platform::RemoveTree(dir_); }
  std::string JobFile() const { return dir_ + "/BIG/BIG.JOB"; }

 private:
  std::string dir_;
};

const SharedDir& Shared() {
  static SharedDir dir;
  return dir;
}

std::int64_t FileBytes() {
  std::string data;
  platform::ReadWholeFile(Shared().JobFile(), data);
  return static_cast<std::int64_t>(data.size());
}

void BM_ReadJobFile(benchmark::State& state) {
  const std::string path = Shared().JobFile();
  for (auto _ : state) {
    std::string data;
    platform::ReadWholeFile(path, data);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_ReadJobFile)->Unit(benchmark::kMillisecond);

void BM_LoadJob(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string path = Shared().JobFile();
  double readSeconds = 0, loadSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::string data;
    platform::ReadWholeFile(path, data);
    benchmark::DoNotOptimize(data.data());
    const auto t1 = Clock::now();
    Job job("BIG");
    const int result = job.LoadJobRec();
    const auto t2 = Clock::now();
    if (result != 0) {
      state.SkipWithError("the job did not load");
      break;
    }
    const double load = std::chrono::duration<double>(t2 - t1).count();
    readSeconds += std::chrono::duration<double>(t1 - t0).count();
    loadSeconds += load;
    state.SetIterationTime(load);
  }
  if (readSeconds > 0) state.counters["load_per_read"] = loadSeconds / readSeconds;
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_LoadJob)->UseManualTime()->Unit(benchmark::kMillisecond);

void ResolveAll(const VL_JobFile& file, std::vector<VL_Input>& out) {
  for (std::uint16_t p = 1; p <= 2; ++p) file.processInputs(p, 0, 0, kLast + 1, out.data(), 1);
}

void ResolveAll(const LiteralJobFile& file, std::vector<VL_Input>& out) {
  for (std::uint16_t p = 1; p <= 2; ++p)
    for (std::uint32_t i = 0; i <= kLast; ++i) out[i] = file.processInput(p, 0, i);
}

template <typename Reader>
void BM_Resolve(benchmark::State& state) {
  const std::string path = Shared().JobFile();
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
