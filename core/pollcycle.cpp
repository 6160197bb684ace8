#include "core/pollcycle.h"

#include "core/shareddirwatch.h"
#include "foundation/globals.h"
#include "foundation/shareddir.h"
#include "job/jobcont.h"
#include "job/outputdeletion.h"
#include "job/outputlistings.h"
#include "job/schedule.h"
#include "node/nodecont.h"

namespace {
unsigned tickMs = 1000;
PollTimerSetter timerSetter = nullptr;
// The one scheduler of the run.
Scheduler scheduler;
}  // namespace

void PollCycle() {
  if (bIgnoreTimer) return;
  // Without the shared directory every step would fail, drop the nodes whose
  // files it can't see and write the job list elsewhere: the cycle waits.
  if (!SharedDirReachable()) return;
  bIgnoreTimer = 1;
  // One handle of the shared directory serves the cycle's opens beneath it.
  const SharedDirHold sharedDir;
  Nodes.SearchNewNodes();
  Jobs.SearchNewJobs();
  {
    // The completions and searches of the step share one listing of each
    // output directory; it ends before a job's directory can be removed.
    const OutputListingsHold outputListings;
    TakeUpOutputDeletions();
    Nodes.ServiceNodes();
    if (bRunScheduler) {
      // A request raised during the step is cleared with it; only the one the
      // step leaves for the next cycle (a null task it completed) survives.
      bRunScheduler = static_cast<std::int16_t>(
          scheduler.ScheduleTasks(Jobs, Nodes, {bCanProcessJobs, WinApp::bJobOrder}));
    }
  }
  Jobs.UpdateStatusWindow();
  Nodes.UpdateNodeWindows();
  Jobs.Cleanup();
  Nodes.Cleanup();
  bIgnoreTimer = 0;
}

void SetPollTick(unsigned ms) { tickMs = ms ? ms : 1; }
unsigned PollTick() { return tickMs; }

unsigned PollInterval() { return bCanProcessJobs ? tickMs : 5 * tickMs; }

void SetPollTimerSetter(PollTimerSetter setter) { timerSetter = setter; }

void RestartPollTimer() {
  if (timerSetter) timerSetter(PollInterval());
}
