#pragma once
// The scheduling step: every idle node is offered the best task of all jobs.
//
// One search offers a node every ready task of every job, in job order and,
// within a job, in the depth-first order of its goal tasks and their inputs;
// the best candidate is replaced only when BestCandidate::_isBestTask says
// so. The examination itself never depends on the node, so the scheduler
// keeps each job's ready tasks by rank class and required node
// (job/schedulereadylist.h) from search to search and step to step, brings
// them up to date from the job's journal of state changes, and walks a job
// again only when a change reshapes its walk. A walk that changed states
// (an error it found, a null task it completed) may find more on the next
// walk, so the next node's search walks that job again.
//
// A node is offered only the task types it takes (Node::TakesType) and no
// task of a job that barred it. A task that errored on a node and waits for
// its retry is offered to the other idle nodes first: the step hands out
// tasks without it, then once more to the nodes still idle with it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "job/bestcandidate.h"
#include "job/schedulecandidates.h"
#include "job/schedulereadylist.h"
#include "job/schedulewalk.h"

class JobContainer;
class Node;
class NodeContainer;

// The settings a scheduling step reads.
struct ScheduleSettings {
  std::int16_t bCanProcessJobs = 1;  // 0: the step hands out nothing
  std::int16_t bJobOrder = 0;        // 1: by job order, 0: by node capabilities
};

// The master's scheduler; it keeps its buffers and the jobs' ready lists
// from step to step.
class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Offers the best task of `jobs` to every idle (ACTIVE) node of `nodes`, in
  // the node container's order. Returns 1 when the step completed a null task
  // itself: tasks it made ready may have come too late for this step's
  // searches, so the next cycle must run the step again; else 0.
  int ScheduleTasks(JobContainer& jobs, NodeContainer& nodes, const ScheduleSettings& settings);
  // How many times the scheduler has walked a job's tasks so far.
  std::uint64_t JobWalks() const { return walk_.Walks(); }

 private:
  // Finds the best task for `node` over all jobs and assigns it; with
  // `preferOthers` not a task that has errored on the node.
  void FindTask(Node* node, std::int16_t jobOrder, bool preferOthers);
  // Finds the ready lists of the jobs that offer tasks, in job order, for
  // one step (no job comes or goes within it), and forgets the lists of
  // jobs no longer in `jobs` or ended (complete or errored).
  void FindLists(JobContainer& jobs);
  // Brings the ready lists of the step up to date, and lists those with
  // ready tasks in `current_`.
  void UpdateLists();

  BestCandidate best_;  // valid within one FindTask
  cCandidateChoice choice_;
  std::unordered_map<std::uint64_t, std::unique_ptr<cReadyList>> lists_;  // by job serial
  std::vector<std::pair<Job*, cReadyList*>> offering_;  // valid within one step
  std::vector<cReadyList*> current_;                    // valid within one FindTask
  cTaskWalk walk_;
};
