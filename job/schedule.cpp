#include "job/schedule.h"

#include "foundation/shell.h"
#include "job/jobcont.h"
#include "node/nodecont.h"

void Scheduler::FindTask(JobContainer& jobs, Node* node, std::int16_t jobOrder, bool preferOthers) {
  Shell& shell = TheShell();
  shell.SetBusy(true);
  best_ = BestCandidate{};
  if (!candidatesCurrent_) {
    candidates_.Clear();
    const std::uint64_t changes = walk_.Changes();
    for (Job* job = jobs.Head(); job; job = JobContainer::Next(job)) walk_.FindTask(*job, candidates_);
    candidatesCurrent_ = walk_.Changes() == changes;
  }
  candidates_.Choose(*node, jobOrder, preferOthers, best_);
  if (best_.BestTaskType != 0) {
    Job* job = best_.BestJob;
    Task task = best_.BestTask;
    job->AssignTask(node, task);
    // A task the node could not be sent stays waiting and stays a candidate.
    if (job->_taskState(task.wProcess, task.lIndex) != tsWaiting) candidates_.DropChosen();
  }
  shell.SetBusy(false);
}

int Scheduler::ScheduleTasks(JobContainer& jobs, NodeContainer& nodes, const ScheduleSettings& settings) {
  if (!settings.bCanProcessJobs) return 0;
  const std::uint64_t nullTasksDone = walk_.NullTasksDone();
  bool avoided = false;
  for (Node* node = nodes.Head(); node; node = NodeContainer::Next(node)) {
    if (node->bState != ACTIVE) continue;
    FindTask(jobs, node, settings.bJobOrder, true);
    avoided = avoided || candidates_.Avoided();
  }
  // A task that errored on a node went to another idle node if there was
  // one; what is left goes to the nodes still idle, the one it errored on
  // included.
  if (avoided) {
    for (Node* node = nodes.Head(); node; node = NodeContainer::Next(node)) {
      if (node->bState == ACTIVE) FindTask(jobs, node, settings.bJobOrder, false);
    }
  }
  // The candidates name jobs that may be gone by the next step.
  candidates_.Clear();
  candidatesCurrent_ = false;
  return walk_.NullTasksDone() != nullTasksDone ? 1 : 0;
}
