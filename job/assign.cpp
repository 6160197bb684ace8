#include "job/job.h"
#include "node/node.h"

void Job::AssignTask(Node* node, Task& task) {
  // A task the graph does not have (named by a replayed log line) is never
  // sent: the node would work on nothing and hold the job as under way.
  if (!node || !_task(task.wProcess, task.lIndex) || !node->AssignTask(this, task)) return;
  _taskState(task.wProcess, task.lIndex, tsAssigned);
  if (State != jsProcessing) {
    State = jsProcessing;
    bChanged = 1;
  }
}
