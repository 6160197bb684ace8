#include "job/schedule.h"

#include <unordered_set>

#include "foundation/shell.h"
#include "job/jobcont.h"
#include "node/nodecont.h"

void Scheduler::UpdateLists(JobContainer& jobs) {
  current_.clear();
  for (Job* job = jobs.Head(); job; job = JobContainer::Next(job)) {
    if (!cTaskWalk::Offers(*job)) continue;
    std::unique_ptr<cReadyList>& list = lists_[job->Serial()];
    if (!list) list = std::make_unique<cReadyList>();
    if (!list->CatchUp(*job)) walk_.FindTask(*job, *list);
    if (list->Any()) current_.push_back(list.get());
  }
}

void Scheduler::DropGoneLists(JobContainer& jobs) {
  std::unordered_set<std::uint64_t> serials;
  for (Job* job = jobs.Head(); job; job = JobContainer::Next(job)) serials.insert(job->Serial());
  std::erase_if(lists_, [&serials](const auto& entry) { return !serials.contains(entry.first); });
}

void Scheduler::FindTask(JobContainer& jobs, Node* node, std::int16_t jobOrder, bool preferOthers) {
  Shell& shell = TheShell();
  shell.SetBusy(true);
  best_ = BestCandidate{};
  UpdateLists(jobs);
  choice_.Choose(current_, *node, jobOrder, preferOthers, best_);
  // The task handed out leaves its job's list through the job's journal;
  // one the node could not be sent stays waiting and stays ready.
  if (best_.BestTaskType != 0) best_.BestJob->AssignTask(node, best_.BestTask);
  shell.SetBusy(false);
}

int Scheduler::ScheduleTasks(JobContainer& jobs, NodeContainer& nodes, const ScheduleSettings& settings) {
  if (!settings.bCanProcessJobs) return 0;
  const std::uint64_t nullTasksDone = walk_.NullTasksDone();
  bool avoided = false;
  for (Node* node = nodes.Head(); node; node = NodeContainer::Next(node)) {
    if (node->bState != ACTIVE) continue;
    FindTask(jobs, node, settings.bJobOrder, true);
    avoided = avoided || choice_.Avoided();
  }
  // A task that errored on a node went to another idle node if there was
  // one; what is left goes to the nodes still idle, the one it errored on
  // included.
  if (avoided) {
    for (Node* node = nodes.Head(); node; node = NodeContainer::Next(node)) {
      if (node->bState == ACTIVE) FindTask(jobs, node, settings.bJobOrder, false);
    }
  }
  DropGoneLists(jobs);
  return walk_.NullTasksDone() != nullTasksDone ? 1 : 0;
}
