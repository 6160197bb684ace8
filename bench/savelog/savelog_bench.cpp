// The formatted log of a finished job of 65,535 Render frames whose event log
// holds an assignment and a completion per frame, spread over N nodes, against
// writing the same bytes alone in the same loop.
//
//   BM_SaveLog/N        cJobLog::SaveLog of the kept log; save_per_write is
//                       its time over the time of writing the log's bytes,
//                       which stays level as N grows when the per-node
//                       summary costs the same whatever the number of nodes
//   BM_RemoveJob/N/F    the clean-up step of the cycle in which the job is
//                       removed (its log written, its files deleted), against
//                       the same write; remove_per_write as above. F 1: the
//                       job's directory also holds its 65,535 rendered frames,
//                       which go with it
//
// Writing the job, its event log and clearing the logs directory are not
// timed; the CPU column is the one to read on a shared machine.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/common/againstbaseline.h"
#include "bench/common/benchmaster.h"
#include "job/jobcont.h"
#include "job/jobwriter.h"
#include "log/savelog.h"
#include "platform/dirsearch.h"
#include "platform/files.h"

namespace {

constexpr std::uint32_t kFrames = 65535;
const char* const kJob = "BIG";

// The shared directory, set up once for the whole run.
BenchMaster& Master() {
  static BenchMaster master;
  return master;
}

std::string JobFile() { return Master().dir.File(std::string(kJob) + "/" + kJob + ".JOB"); }
std::string EventLog() { return Master().dir.File(std::string(kJob) + "/" + kJob + ".LOG"); }

// Every frame assigned to and completed by node frame % nodes, with CPU times
// that differ from frame to frame.
std::string EventLogOf(int nodes) {
  std::string log;
  log.reserve(kFrames * 2 * 44);
  for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
    const std::string node = fmt::format("N{:04d}", frame % static_cast<std::uint32_t>(nodes));
    log += fmt::format("A {} 0 {} 2026 12 20 10 20 30 0\r\n", frame, node);
    log += fmt::format("C {} 0 {} 2026 12 20 10 {} {} {}\r\n", frame, node, frame / 60 % 60, frame % 60,
                       30 + frame % 97);
  }
  return log;
}

// The job, added to the container and loaded, with its event log replaced by `log`.
Job* AddJob(const std::string& log) {
  jobwriter::JobSpec spec;
  spec.goalLast = kFrames - 1;
  jobwriter::ProcessSpec render;
  render.last = kFrames - 1;
  spec.processes = {render};
  const int made = platform::MakeDirectory(Master().dir.File(kJob));
  if ((made != 0 && made != EEXIST) || jobwriter::WriteJobFile(JobFile(), spec) != 0) std::abort();
  Job* job = nullptr;
  if (Jobs.AddNewJob(&job, kJob) != 0) std::abort();
  job->Log.CloseLogFile();
  if (platform::ReplaceFile(EventLog(), log)) std::abort();
  return job;
}

// Empties the logs directory, so every iteration writes BIG.000.
void ClearLogs() {
  for (const platform::DirEntry& entry : platform::FindFiles(LogsDirectory() + "/*.*"))
    platform::RemoveFile(LogsDirectory() + "/" + entry.name);
}

std::string KeptLog() { return LogsDirectory() + "/" + kJob + ".000"; }

// The bytes of the job's formatted log, written once.
std::string FormattedBytes(Job* job) {
  ClearLogs();
  job->Log.SaveLog(job, nullptr, 0, 0);
  std::string bytes;
  if (platform::ReadWholeFile(KeptLog(), bytes)) std::abort();
  return bytes;
}

std::string CopyFile() { return Master().dir.File("COPY.TXT"); }

// Writes the frames a render node leaves in the job's output directory.
void WriteFrames() {
  const std::string dir = Master().dir.File(std::string(kJob) + "/PROC0/OUTPUT1/");
  for (std::uint32_t frame = 0; frame < kFrames; ++frame)
    if (platform::ReplaceFile(dir + fmt::format("F{:05d}.TGA", frame), "frame")) std::abort();
}

void BM_SaveLog(benchmark::State& state) {
  Master();
  Job* job = AddJob(EventLogOf(static_cast<int>(state.range(0))));
  const std::string bytes = FormattedBytes(job);
  AgainstBaseline timing(state, "save_per_write");
  for (auto _ : state) {
    state.PauseTiming();
    ClearLogs();
    state.ResumeTiming();
    timing.Baseline([&] { platform::ReplaceFile(CopyFile(), bytes); });
    timing.Measured([&] { job->Log.SaveLog(job, nullptr, 0, 0); });
  }
  state.counters["log_bytes"] = static_cast<double>(bytes.size());
  Jobs.Remove(job);
  delete job;
}

// The clean-up of the cycle in which the finished job goes; with range(1)
// set, its output directory holds every frame, as a job whose goal is its
// renders leaves them.
void BM_RemoveJob(benchmark::State& state) {
  Master();
  const std::string log = EventLogOf(static_cast<int>(state.range(0)));
  std::string bytes;
  {
    Job* job = AddJob(log);
    bytes = FormattedBytes(job);
    Jobs.Remove(job);
    delete job;
  }
  AgainstBaseline timing(state, "remove_per_write");
  for (auto _ : state) {
    state.PauseTiming();
    ClearLogs();
    Job* job = AddJob(log);
    if (state.range(1)) WriteFrames();
    job->State = jsComplete;
    job->bRemove = 1;
    state.ResumeTiming();
    timing.Baseline([&] { platform::ReplaceFile(CopyFile(), bytes); });
    timing.Measured([&] { Jobs.Cleanup(); });
    if (Jobs.lCount != 0) state.SkipWithError("the job was not removed");
  }
}

}  // namespace

BENCHMARK(BM_SaveLog)->Arg(256)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveJob)
    ->Args({256, 0})
    ->Args({4000, 0})
    ->Args({4000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
