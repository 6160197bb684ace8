// Completing a task that frees many outputs of one directory, against
// listing that directory once. The job renders frames 0..N-1 into
// PROC0/OUTPUT1 and has four movie tasks, each taking a quarter of the frames
// (one input per frame; a task can take at most 6553 inputs); the goal is the
// movies. When the first movie task is done no task needs its frames any
// more, so its completion deletes N/4 files of a directory holding N.
//
//   BM_ListOutputDir   the baseline: the directory of N frame files listed
//                      once, every entry with its status
//   BM_CompleteMovie   Job::TaskDone of the first movie task (the files, the
//                      load and the renders' completion are not timed);
//                      complete_per_list is its time over the listing time
//                      measured in the same loop, which stays level as N
//                      grows when the completion is linear in N
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/common/againstbaseline.h"
#include "bench/common/shareddir.h"
#include "job/job.h"
#include "job/jobwriter.h"
#include "platform/dirsearch.h"
#include "platform/files.h"

namespace {

constexpr std::uint32_t kMovies = 4;

// Renders 0..frames-1 and the movie tasks 0..3 of process 1; movie m takes
// the frames m * frames / 4 .. (m + 1) * frames / 4 - 1, one input each.
jobwriter::JobSpec MovieJob(std::uint32_t frames) {
  jobwriter::JobSpec job;
  job.goalProcess = 1;
  job.goalLast = kMovies - 1;
  jobwriter::ProcessSpec render, movie;
  render.last = frames - 1;
  movie.last = kMovies - 1;
  movie.type = 257;
  const std::uint32_t share = frames / kMovies;
  for (std::uint32_t k = 0; k < share; ++k)
    movie.inputs.push_back(jobwriter::Linear(0, 1, 0, kMovies - 1, share, k));
  job.processes = {render, movie};
  return job;
}

const BenchSharedDir& Shared() {
  static BenchSharedDir dir;
  return dir;
}

// The job MOVn of `frames` frames, written once.
std::string MovieJobName(std::uint32_t frames) {
  const std::string name = "MOV" + std::to_string(frames);
  if (!platform::FileExists(Shared().JobFile(name))) Shared().WriteJob(name, MovieJob(frames));
  return name;
}

std::string OutputDir(const std::string& job) { return Shared().File(job + "/PROC0/OUTPUT1/"); }

// Writes the frame files a render node leaves in `outDir`.
void WriteFrames(const std::string& outDir, std::uint32_t frames) {
  for (std::uint32_t i = 0; i < frames; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "INDX%04u.TGA", i);
    if (platform::ReplaceFile(outDir + name, "frame")) std::abort();
  }
}

std::size_t ListOnce(const std::string& outDir) { return platform::FindFiles(outDir + "*.*").size(); }

void BM_ListOutputDir(benchmark::State& state) {
  const auto frames = static_cast<std::uint32_t>(state.range(0));
  const std::string job = MovieJobName(frames);
  const std::string outDir = OutputDir(job);
  {  // the load makes the job's directories
    ::Job loaded(job.c_str());
    if (loaded.LoadJobRec() != 0) std::abort();
  }
  WriteFrames(outDir, frames);
  for (auto _ : state) benchmark::DoNotOptimize(ListOnce(outDir));
  state.SetComplexityN(state.range(0));
}

void BM_CompleteMovie(benchmark::State& state) {
  const auto frames = static_cast<std::uint32_t>(state.range(0));
  const std::string job = MovieJobName(frames);
  const std::string outDir = OutputDir(job);
  AgainstBaseline timing(state, "complete_per_list");
  for (auto _ : state) {
    state.PauseTiming();
    auto loaded = std::make_unique<::Job>(job.c_str());
    if (loaded->LoadJobRec() != 0) std::abort();
    WriteFrames(outDir, frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
      Task render{0, i};
      loaded->_taskState(0, i, tsAssigned);
      loaded->TaskDone(render, 0);
    }
    state.ResumeTiming();
    timing.Baseline([&] { benchmark::DoNotOptimize(ListOnce(outDir)); });
    timing.Measured([&] {
      Task movie{1, 0};
      loaded->_taskState(1, 0, tsAssigned);
      loaded->TaskDone(movie, 0);
    });
    if (platform::FindFiles(outDir + "*.*").size() != frames - frames / kMovies) {
      state.SkipWithError("the frames were not all deleted");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ListOutputDir)->RangeMultiplier(2)->Range(1024, 16384)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CompleteMovie)
    ->RangeMultiplier(2)
    ->Range(1024, 16384)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
