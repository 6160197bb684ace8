#include "job/job.h"
#include "node/node.h"

void Job::AssignTask(Node* node, Task& task) {
  if (!node || !node->AssignTask(this, task)) return;
  _taskState(task.wProcess, task.lIndex, tsAssigned);
  if (State != jsProcessing) {
    State = jsProcessing;
    bChanged = 1;
  }
}
