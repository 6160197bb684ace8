#include "job/schedule.h"

#include "core/globals.h"
#include "core/shell.h"
#include "job/jobcont.h"
#include "job/schedulecandidates.h"
#include "node/nodecont.h"

Task BestTask;
std::uint16_t BestTaskType = 0;
std::uint16_t BestTaskVM = 0;
Job* BestJob = nullptr;

std::int16_t bRunSchedulerNext = 0;

namespace {

// Within one scheduling step the candidates of a walk that changed no state
// serve the following nodes too; outside a step every search walks.
bool bInStep = false;
bool bCandidatesCurrent = false;

class cStepScope {
 public:
  cStepScope() {
    bInStep = true;
    bCandidatesCurrent = false;
  }
  ~cStepScope() {
    bInStep = false;
    bCandidatesCurrent = false;
  }
  cStepScope(const cStepScope&) = delete;
  cStepScope& operator=(const cStepScope&) = delete;
};

}  // namespace

CandidateClass ClassOfType(std::uint16_t type) {
  switch (type) {
    case ttNetToVtr:
    case ttNetToDisk: return ccNetOut;
    case ttVtrToNet:
    case ttDiskToNet: return ccNetIn;
    case ttNetToMovie: return ccMovie;
    case ttRender: return ccRender;
    default: return ccOther;
  }
}

// Rules 2 to 7 rank the classes (the better class wins, the first of a class
// stays); rule 8 lets a node with little RAM prefer a later Render job that
// needs at least 5 MB less. The sums are 16-bit, as the rule states.
int Job::_isBestTask(Node* node, std::uint16_t type, std::uint16_t vm) {
  if (BestTaskType == 0) return 1;
  const int best = RankOfClass(ClassOfType(BestTaskType));
  const int offered = RankOfClass(ClassOfType(type));
  if (offered != best) return offered < best;
  if (best != RankOfClass(ccRender)) return 0;
  const std::uint16_t needed = static_cast<std::uint16_t>(vm + 4);
  const std::uint16_t twiceRam = static_cast<std::uint16_t>(node->wRAM * 2);
  return WinApp::bJobOrder == 0 && BestTaskType == ttRender && type == ttRender &&
         needed < BestTaskVM && twiceRam < BestTaskVM;
}

void JobContainer::FindTask(Node* node) {
  Shell& shell = TheShell();
  shell.SetBusy(true);
  BestTaskType = 0;
  BestTaskVM = 0;
  BestJob = nullptr;
  if (!bCandidatesCurrent) {
    SearchCandidates.Clear();
    const std::uint64_t changes = lSearchChanges;
    for (Job* job = Head(); job; job = Next(job)) job->FindTask(node);
    bCandidatesCurrent = bInStep && lSearchChanges == changes;
  }
  SearchCandidates.Choose(node);
  if (BestTaskType != 0) {
    Job* job = BestJob;
    Task task = BestTask;
    job->AssignTask(node, task);
    // A task the node could not be sent stays waiting and stays a candidate.
    if (job->_taskState(task.wProcess, task.lIndex) != tsWaiting) SearchCandidates.DropChosen();
  }
  shell.SetBusy(false);
}

void JobContainer::ScheduleTasks(NodeContainer& nodes) {
  if (!bCanProcessJobs) return;
  cStepScope step;
  for (Node* node = nodes.Head(); node; node = NodeContainer::Next(node)) {
    if (node->bState == ACTIVE) FindTask(node);
  }
}
