#include "job/schedule.h"

#include <unordered_set>

#include "foundation/shell.h"
#include "job/jobcont.h"
#include "node/nodecont.h"

void Scheduler::FindLists(JobContainer& jobs) {
  offering_.clear();
  std::unordered_set<std::uint64_t> serials;
  for (Job* job = jobs.Head(); job; job = JobContainer::Next(job)) {
    // A job that ended gives its list up; a stopped one keeps it.
    if (job->State == jsComplete || job->State == jsErrored) continue;
    serials.insert(job->Serial());
    if (!cTaskWalk::Offers(*job)) continue;
    std::unique_ptr<cReadyList>& list = lists_[job->Serial()];
    if (!list) list = std::make_unique<cReadyList>();
    offering_.emplace_back(job, list.get());
  }
  std::erase_if(lists_, [&serials](const auto& entry) { return !serials.contains(entry.first); });
}

void Scheduler::UpdateLists() {
  current_.clear();
  for (const auto& [job, list] : offering_) {
    // A null task the walk completed may have completed its job.
    if (!cTaskWalk::Offers(*job)) continue;
    if (!list->CatchUp(*job)) walk_.FindTask(*job, *list);
    if (list->Any()) current_.push_back(list);
  }
}

void Scheduler::FindTask(Node* node, std::int16_t jobOrder, bool preferOthers) {
  Shell& shell = TheShell();
  shell.SetBusy(true);
  best_ = BestCandidate{};
  UpdateLists();
  choice_.Choose(current_, *node, jobOrder, preferOthers, best_);
  // The task handed out leaves its job's list through the job's journal;
  // one the node could not be sent stays waiting and stays ready.
  if (best_.BestTaskType != 0) best_.BestJob->AssignTask(node, best_.BestTask);
  shell.SetBusy(false);
}

int Scheduler::ScheduleTasks(JobContainer& jobs, NodeContainer& nodes, const ScheduleSettings& settings) {
  if (!settings.bCanProcessJobs) return 0;
  const std::uint64_t nullTasksDone = walk_.NullTasksDone();
  FindLists(jobs);
  bool avoided = false;
  for (Node* node = nodes.Head(); node; node = NodeContainer::Next(node)) {
    if (node->bState != ACTIVE) continue;
    FindTask(node, settings.bJobOrder, true);
    avoided = avoided || choice_.Avoided();
  }
  // A task that errored on a node went to another idle node if there was
  // one; what is left goes to the nodes still idle, the one it errored on
  // included.
  if (avoided) {
    for (Node* node = nodes.Head(); node; node = NodeContainer::Next(node)) {
      if (node->bState == ACTIVE) FindTask(node, settings.bJobOrder, false);
    }
  }
  offering_.clear();
  return walk_.NullTasksDone() != nullTasksDone ? 1 : 0;
}
