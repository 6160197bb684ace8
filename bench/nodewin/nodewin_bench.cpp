// The node windows' share of a poll cycle: 1,000 rendering nodes, a tenth
// of them with a new percent before each cycle, the cycle run and the
// repaints it asked for flushed to the offscreen platform's backing store.
// The baseline is the same cycle over the same nodes without windows, as
// the headless master has them. The windows' share is the difference,
// reported per cycle as windows_ms (it should stay under 5 ms). The changed
// nodes go round all 1,000 (most icons out of view, as on a real farm's
// screen), or, the hard case, are always the first 100: the bottom rows of
// icons in view and the five restored windows, each repainted.
#include <QApplication>
#include <QMdiArea>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/shareddir.h"
#include "bench/common/timedcycle.h"
#include "core/pollcycle.h"
#include "foundation/globals.h"
#include "job/job.h"
#include "node/nodecont.h"
#include "platform/clock.h"
#include "tests/support/scoped.h"
#include "ui/images.h"
#include "ui/kit/kitdefaults.h"
#include "ui/ledfont.h"
#include "ui/nodewin.h"
#include "ui/uilook.h"

namespace {

constexpr int kNodes = 1000;
constexpr int kChangedPerCycle = kNodes / 10;
constexpr int kRestored = 5;

// A node rendering a frame of `job`, heard from just now, whose NAME.OUT
// the shared directory holds (so the cycle finds it and reads nothing).
void MakeRendering(Node& node, Job& job, const BenchSharedDir& dir) {
  node.bState = PROCESSING;
  node.bHasTask = true;
  node.pJob = &job;
  node.task.lIndex = 1000;
  node.wRAM = 64;
  node.wVirtMem = 128;
  node.dwLastHeard = platform::TickSeconds();
  if (FILE* out = std::fopen(dir.File(std::string(node.szName) + ".OUT").c_str(), "w")) std::fclose(out);
}

// Puts `nodes` into the node container, taking out the ones it held.
void Install(std::vector<Node*>& nodes, std::vector<Node*>& out) {
  out.clear();
  while (Node* node = Nodes.Pop()) out.push_back(node);
  for (Node* node : nodes) Nodes.Append(node);
}

// One cycle after the next tenth of the nodes reported a new percent, with
// the repaints it asked for done before the clock stops.
double TimedCycle(int& next, bool visibleOnly) {
  if (visibleOnly) next = 0;
  for (int i = 0; i < kChangedPerCycle; ++i, next = (next + 1) % kNodes) {
    Node* node = Nodes.GetPtr(next);
    node->bPercent = static_cast<std::uint8_t>((node->bPercent + 7) % 101);
    node->bChanged = true;
  }
  return TimedPollCycle();
}

void BM_PollCycleNodeWindowsShare(benchmark::State& state) {
  BenchSharedDir dir;
  testing_support::ScopedShell shell;
  bCanProcessJobs = 1;
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  Job job("SHOT");
  std::vector<Node*> windows, plain, spare;
  for (int i = 0; i < kNodes; ++i) {
    const std::string name = "N" + std::to_string(i);
    auto* window = new ui::cNodeWindow(&area, name.c_str());
    auto* node = new Node(name.c_str());
    MakeRendering(*window, job, dir);
    MakeRendering(*node, job, dir);
    windows.push_back(window);
    plain.push_back(node);
  }
  for (int i = 0; i < kRestored; ++i) ui::cIconLayer::Of(&area)->Restore(static_cast<ui::cNodeWindow*>(windows[i])->window());
  area.cascadeSubWindows();
  Install(windows, spare);
  PollCycle();
  QCoreApplication::processEvents();

  const bool visibleOnly = state.range(0) != 0;
  int next = 0;
  TimeWindowsShare(
      state, "windows_ms", [&] { Install(windows, spare); }, [&] { Install(plain, spare); },
      [&] { return TimedCycle(next, visibleOnly); });
  while (Nodes.Pop()) {}
  for (Node* node : windows) delete node;
  for (Node* node : plain) delete node;
}
BENCHMARK(BM_PollCycleNodeWindowsShare)->ArgName("visible_only")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!ui::PinUiLook() || !kit::CPRegisterDefaults() || !ui::cDocWindow::Register()) return 1;
  QString problem;
  std::optional<ui::LedFont> led = ui::LoadLedFont(ui::EmbeddedLedFont(), problem);
  if (!led) return 1;
  ui::InitNodeWindows(led->font, QBrush(ui::LoadImage("BAKBRUSH")));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::UnloadLedFont(*led);
  ui::cDocWindow::Unregister();
  kit::CPReleaseDefaults();
  return 0;
}
