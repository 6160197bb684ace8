// The job status window's share of a poll cycle: 200 jobs in the list, a
// tenth of them changed before each cycle, the cycle run and its repaints
// flushed to the offscreen platform's backing store; the baseline is the
// same cycle with no status window. The window's share is the difference,
// reported per cycle as window_ms (it should stay under 2 ms). The changed
// jobs go round all 200 (most of them scrolled out of view), or, the hard
// case, are always the 20 visible rows at the top, each repainted.
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/common/shareddir.h"
#include "bench/common/timedcycle.h"
#include "core/pollcycle.h"
#include "foundation/globals.h"
#include "job/job.h"
#include "job/jobcont.h"
#include "tests/support/scoped.h"
#include "ui/kit/kitdefaults.h"
#include "ui/ledfont.h"
#include "ui/status.h"
#include "ui/uilook.h"

namespace {

constexpr int kJobs = 200;
constexpr int kChangedPerCycle = kJobs / 10;

// One cycle after marking the next tenth of the jobs changed, with the
// repaints it asked for done before the clock stops.
double TimedCycle(int& next, bool visibleOnly) {
  if (visibleOnly) next = 0;
  for (int i = 0; i < kChangedPerCycle; ++i, next = (next + 1) % kJobs) Jobs.GetPtr(next)->bChanged = 1;
  return TimedPollCycle();
}

void BM_PollCycleStatusShare(benchmark::State& state) {
  BenchSharedDir dir;
  testing_support::ScopedShell shell;
  bCanProcessJobs = 1;
  QWidget frame;
  frame.resize(760, 600);
  frame.show();
  QString problem;
  std::optional<ui::LedFont> led = ui::LoadLedFont(ui::EmbeddedLedFont(), problem);
  if (!led) std::abort();
  auto status = std::make_unique<ui::cStatusWindow>(&frame, led->font);
  status->window()->resize(frame.width(), 560);  // every row that fits is painted
  for (int i = 0; i < kJobs; ++i) {
    Job* job = new Job(("JOB" + std::to_string(i)).c_str());
    job->State = static_cast<JobState>(jsProcessing + i % 5);
    Jobs.Append(job);
  }
  shell->statusWindow = status.get();
  PollCycle();  // the rows are added
  QCoreApplication::processEvents();

  const bool visibleOnly = state.range(0) != 0;
  int next = 0;
  TimeWindowsShare(
      state, "window_ms", [&] { shell->statusWindow = status.get(); }, [&] { shell->statusWindow = nullptr; },
      [&] { return TimedCycle(next, visibleOnly); });
  shell->statusWindow = nullptr;
  status.reset();
  while (Job* job = Jobs.Pop()) delete job;
  ui::UnloadLedFont(*led);
}
BENCHMARK(BM_PollCycleStatusShare)->ArgName("visible_only")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!ui::PinUiLook() || !kit::CPRegisterDefaults() || !ui::cStatusWindow::Register()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kit::CPReleaseDefaults();
  return 0;
}
