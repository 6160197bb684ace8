/*
 * Hands tasks to ACTIVE nodes by a plain recursive search that remembers nothing between steps.
 * For each node, every job's goals are followed down through their missing inputs, and each ready
 * task the node may take is weighed against the best so far, held in the variables below. The walk
 * also changes jobs as it goes: it errors tasks, requeues lost work and completes null tasks.
 * Entry is through ScheduleTasks, which sets the order and pass flags the inner functions read.
 */
#include "tests/schedule/oracle.h"

#include <strings.h>

#include "base/namekey.h"
#include "job/jobcont.h"
#include "node/nodecont.h"

namespace oracle {
namespace {

Task BestTask;
// 0 means no candidate yet, so a task of type 0 is never assigned and never blocks a later one.
std::uint16_t BestTaskType = 0;
std::uint16_t BestTaskVM = 0;
// Not cleared between nodes; it is meaningful only while BestTaskType is nonzero.
Job* BestJob = nullptr;
std::int16_t bJobOrder = 0;
int runNext = 0;
bool preferOthers = false;  // pass over tasks that errored on the node
bool avoided = false;       // a task was passed over for its node

}  // namespace

int ScheduleTasks(JobContainer& jobs, NodeContainer& nodes, const ScheduleSettings& settings) {
  runNext = 0;
  if (settings.bCanProcessJobs == 0) return runNext;
  bJobOrder = settings.bJobOrder;
  avoided = false;
  // The second pass runs only if the first passed a task over, and serves nodes still ACTIVE. A
  // task that errored on the only node is thus offered to it again.
  for (const bool pass : {true, false}) {
    if (!pass && !avoided) break;
    preferOthers = pass;
    for (long i = 0; i < nodes.lCount; ++i) {
      Node* node = nodes.GetPtr(i);
      if (node->bState == ACTIVE) FindTask(jobs, node);
    }
  }
  return runNext;
}

void FindTask(JobContainer& jobs, Node* node) {
  BestTaskType = 0;
  BestTaskVM = 0;
  for (long i = 0; i < jobs.lCount; ++i) JobFindTask(*jobs.GetPtr(i), node);
  if (BestTaskType != 0) BestJob->AssignTask(node, BestTask);
}

int JobFindTask(Job& job, Node* node) {
  if (!((job.State == jsWaiting || job.State == jsProcessing) && job.bRemove == 0)) return 0;
  // The 64-bit counter lets the loop end even when the last goal is 0xFFFFFFFF.
  for (std::uint64_t g = job.lGoalFirst; g <= job.lGoalLast; g += job.lGoalStep) {
    const std::uint32_t index = static_cast<std::uint32_t>(g);
    const _TaskState state = job._taskState(job.wGoalProcess, index);
    if (state != tsAssigned && state != tsDone && state != tsErrored) {
      FindTaskIn(job, node, job.wGoalProcess, index);
    }
  }
  return 0;
}

int FindTaskIn(Job& job, Node* node, std::uint16_t p, std::uint32_t i) {
  if (job._taskState(p, i) != tsWaiting) return 0;
  bool ready = true;
  const Job::sProcInfo* proc = job._proc(p);
  for (std::uint32_t k = 0; k < proc->ins; ++k) {
    const VL_Input in = job._input(p, k, i);
    if (!in.bValid) continue;
    const _OutputState os = job._outputState(in.wProcess, in.wOutput, in.lIndex);
    if (os == osAvailable || os == osPending) continue;
    // The loop goes on after a missing input, so the producers of all the inputs are searched, not
    // just the first.
    ready = false;
    if (os == osInvalid) {
      job._taskState(p, i, tsErrored);
      return 0;
    }
    const _TaskState producer = job._taskState(in.wProcess, in.lIndex);
    if (producer == tsErrored || producer == tsAssigned) continue;
    // Requeueing comes before the recursion, which returns at once for a task that isn't
    // tsWaiting.
    if (producer == tsDone) job._requeueDone(in.wProcess, in.lIndex);  // its output is gone
    FindTaskIn(job, node, in.wProcess, in.lIndex);
  }
  if (!ready) return 0;
  const std::uint16_t t = static_cast<std::uint16_t>(proc->type & 0xFFFF);
  // Handled before the node checks, so whichever node is being served completes it, whatever its
  // name or capabilities.
  if (t == 256) {
    job._taskState(p, i, tsAssigned);
    Task task{p, i};
    job.TaskDone(task, 0);
    runNext = 1;  // the consumers it made ready are scheduled next cycle
    return 0;
  }
  if (proc->reqNode[0] != '\0' && strcasecmp(proc->reqNode, node->szName) != 0) return 0;
  if (t == 1 && ((node->dwCaps & 1) == 0 || node->wVirtMem < job.minVM)) return 0;
  if (!node->TakesType(t) || job.NodeBarred(FoldedNameKey(node->szName))) return 0;
  // Tested last, so avoided is set only for a task this node could otherwise take.
  if (preferOthers && job.ErroredOn(Task{p, i}, FoldedNameKey(node->szName))) {
    avoided = true;
    return 0;
  }
  if (IsBestTask(node, t, job.minVM)) {
    BestTask = Task{p, i};
    BestTaskType = t;
    BestTaskVM = job.minVM;
    BestJob = &job;
  }
  return 0;
}

// Ranks 49 and 50 first, then 17 and 18, then 257, then the rest; among equals the first found
// stays.
int IsBestTask(Node* node, std::uint16_t type, std::uint16_t vm) {
  if (BestTaskType == 0) return 1;
  if (BestTaskType == 49 || BestTaskType == 50) return 0;
  if (type == 49 || type == 50) return 1;
  if (BestTaskType == 17 || BestTaskType == 18) return 0;
  if (type == 17 || type == 18) return 1;
  if (BestTaskType == 257) return 0;
  if (type == 257) return 1;
  // With 4 RAM and a best task needing 16, a job needing 8 wins, as 8 + 4 and 4 * 2 are both below
  // 16; one needing 12 doesn't, as 12 + 4 is not.
  if (bJobOrder == 0 && BestTaskType == 1 && type == 1 &&
      static_cast<std::uint16_t>(vm + 4) < BestTaskVM &&
      static_cast<std::uint16_t>(node->wRAM * 2) < BestTaskVM) {
    return 1;
  }
  return 0;
}

}  // namespace oracle
