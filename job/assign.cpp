// A task's time on a node (handed over, completed, given back), the
// operator's commands on the job, and the replay of its results after a
// restart: the job keeps its counts and its state itself.
#include "job/job.h"
#include "job/retry.h"
#include "node/node.h"

void Job::_setState(JobState state) {
  if (State == state) return;
  State = state;
  bChanged = 1;
}

void Job::AssignTask(Node* node, Task& task) {
  // A task the graph does not have (named by a replayed log line) is never
  // sent: the node would work on nothing and hold the job as under way.
  if (!node || !_task(task.wProcess, task.lIndex) || !node->AssignTask(this, task)) return;
  ++activeTasks_;
  _taskState(task.wProcess, task.lIndex, tsAssigned);
  _setState(jsProcessing);
}

void Job::TaskCompleted(Task& task, std::uint32_t cpuSeconds, const char* node) {
  _countForNode(node, false);
  retries_.erase(RetryKey(task));
  TaskDone(task, 0);
  cpuTime_ += cpuSeconds;
  --activeTasks_;
}

void Job::TaskGivenBack(Task& task, unsigned short code, const char* node) {
  TaskDone(task, _retryResult(task, code, node));
  --activeTasks_;
}

void Job::RaiseMinVM(std::uint16_t mb) {
  if (mb > minVM) minVM = mb;
}

void Job::Stop() { _setState(jsStopped); }

void Job::Restart() { _setState(activeTasks_ > 0 ? jsProcessing : jsWaiting); }

void Job::MarkForRemoval() {
  bRemove = 1;
  bChanged = 1;
}

void Job::BeginReplay() { cpuTime_ = 0; }

void Job::ReplayResult(const Task& task, unsigned short result, std::uint32_t cpuSeconds) {
  _taskState(task.wProcess, task.lIndex, tsAssigned);
  _taskResult(task, result);
  cpuTime_ += cpuSeconds;
}
