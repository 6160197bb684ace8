#pragma once
// The task search exactly as the scheduler's walk is described: for every
// idle node, every job, every goal index and, depth-first and recursively,
// every path through the inputs, with the best candidate kept in variables of
// its own. Slow on purpose; the scheduler must choose and change exactly what
// this does.
#include <cstdint>

#include "job/schedule.h"
#include "job/task.h"

class Job;
class JobContainer;
class Node;
class NodeContainer;

namespace oracle {

// Returns 1 when the step completed a null task, as the scheduler does.
int ScheduleTasks(JobContainer& jobs, NodeContainer& nodes, const ScheduleSettings& settings);
void FindTask(JobContainer& jobs, Node* node);
int JobFindTask(Job& job, Node* node);
int FindTaskIn(Job& job, Node* node, std::uint16_t process, std::uint32_t index);
int IsBestTask(Node* node, std::uint16_t type, std::uint16_t vm);

}  // namespace oracle
