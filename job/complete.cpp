// A task's life after it has been chosen: its result, the outputs no task
// needs any more, the job's completion or error, and the requeue of errors.
// The walks are depth-first on explicit stacks and visit each task once per
// walk: what a walk finds for a task does not depend on the path that led
// there, so this gives the answers of a walk along every path.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "foundation/globals.h"
#include "foundation/usererror.h"
#include "job/job.h"
#include "job/jobpaths.h"
#include "job/outputdeletion.h"
#include "job/outputlistings.h"
#include "job/retry.h"
#include "platform/files.h"

void Job::TaskDone(Task& task, unsigned short result) {
  if (_taskResult(task, result) && result == 0) _freeUnneeded({task});
}

int Job::_taskResult(const Task& task, unsigned short result) {
  if (_taskState(task.wProcess, task.lIndex) != tsAssigned) return 0;
  const sProcInfo& proc = pProcs[task.wProcess];
  if (result == 0) {
    _taskState(task.wProcess, task.lIndex, tsDone);
    _addTaskDoneCount(proc.type, 1);
    for (std::uint32_t o = 1; o <= proc.out; ++o)
      _outputState(task.wProcess, static_cast<std::uint16_t>(o), task.lIndex, osAvailable);
  } else if (IsRequeueCode(result)) {
    _taskState(task.wProcess, task.lIndex, tsWaiting);
  } else {
    _taskState(task.wProcess, task.lIndex, tsErrored);
    _addTaskErrored(proc.type, 1);
  }
  const std::uint32_t goals = _goalCount();
  if (subGoalsDone() == goals) {
    State = jsComplete;
    bRemove = 1;
    bChanged = 1;
    return 1;
  }
  if (errors_ != 0 && subGoalsDone() + subGoalErrors() == goals && State != jsErrored) {
    State = jsErrored;
    bChanged = 1;
  }
  return 1;
}

// ---------------------------------------------------------------- outputs

void Job::_freeUnneeded(const std::vector<Task>& tasks) {
  std::vector<VL_Output> freed;
  // Only an output still on the drive can be freed; the state is the cheap
  // test, the walk the dear one.
  const auto consider = [this, &freed](const VL_Output& out) {
    if (_outputState(out.wProcess, out.wOutput, out.lIndex) == osAvailable && !_willUse(out)) freed.push_back(out);
  };
  for (const Task& task : tasks) {
    if (_taskState(task.wProcess, task.lIndex) != tsDone) continue;
    const sProcInfo& proc = pProcs[task.wProcess];
    for (std::uint32_t k = 0; k < proc.ins; ++k) {
      const VL_Input in = _input(task.wProcess, k, task.lIndex);
      if (in.bValid) consider(in);
    }
    for (std::uint32_t o = 1; o <= proc.out; ++o)
      consider(VL_Output{task.wProcess, task.lIndex, static_cast<std::uint16_t>(o)});
  }
  if (!freed.empty()) _delete(freed);
}

int Job::_visitPending(const Task& task) {
  if (_hasBeenVisited(task.wProcess, task.lIndex)) return 0;
  _markAsVisited(task.wProcess, task.lIndex);
  return _taskState(task.wProcess, task.lIndex) != tsDone;
}

int Job::_willUseInWalk(std::uint16_t process, std::uint32_t index, const VL_Output& out) {
  std::vector<Task> stack{{process, index}};
  while (!stack.empty()) {
    const Task task = stack.back();
    stack.pop_back();
    if (!_visitPending(task)) continue;
    const sProcInfo* proc = _task(task.wProcess, task.lIndex);
    for (std::uint32_t k = 0; proc && k < proc->ins; ++k) {
      const VL_Input in = _input(task.wProcess, k, task.lIndex);
      if (!in.bValid) continue;
      if (VL_Output(in) == out) return 1;
      stack.push_back({in.wProcess, in.lIndex});
    }
  }
  return 0;
}

int Job::_willUse(std::uint16_t process, std::uint32_t index, const VL_Output& out) {
  _markAllAsUnvisited();
  return _willUseInWalk(process, index, out);
}

int Job::_willUse(const VL_Output& out) {
  _markAllAsUnvisited();
  if (vConsumerStart.empty() || !_task(out.wProcess, out.lIndex)) {
    for (std::uint32_t n = 0; n < _goalCount(); ++n) {
      if (_willUseInWalk(wGoalProcess, _goalIndex(n), out)) return 1;
    }
    return 0;
  }
  // The tasks not done that consume `out`; then up through consumers not
  // done until a goal task is reached.
  const auto consumers = [this](const Task& task) {
    const std::uint64_t number = _taskNumber(task.wProcess, task.lIndex);
    return std::pair{vConsumers.begin() + static_cast<std::ptrdiff_t>(vConsumerStart[number]),
                     vConsumers.begin() + static_cast<std::ptrdiff_t>(vConsumerStart[number + 1])};
  };
  std::vector<Task> stack;
  const auto [first, last] = consumers(Task{out.wProcess, out.lIndex});
  for (auto it = first; it != last; ++it) {
    // A consumer done needs nothing any more; only one not done is searched
    // for the input that takes `out`.
    if (_taskState(it->wProcess, it->lIndex) == tsDone) continue;
    const sProcInfo& proc = pProcs[it->wProcess];
    for (std::uint32_t k = 0; k < proc.ins; ++k) {
      const VL_Input in = _input(it->wProcess, k, it->lIndex);
      if (in.bValid && VL_Output(in) == out) {
        stack.push_back(*it);
        break;
      }
    }
  }
  while (!stack.empty()) {
    const Task task = stack.back();
    stack.pop_back();
    if (!_visitPending(task)) continue;
    if (_isGoalTask(task.wProcess, task.lIndex)) return 1;
    const auto [up, end] = consumers(task);
    stack.insert(stack.end(), up, end);
  }
  return 0;
}

std::vector<OutputFile> Job::_outputFiles(const std::vector<VL_Output>& outputs, bool now) const {
  // One search of each output directory for all its outputs. The directories
  // spelt as the master creates them open at once, in one call that refuses
  // a link anywhere on the way; any other spelling on disk is found all the
  // same.
  std::vector<std::size_t> order(outputs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto sameDir = [&outputs](std::size_t a, std::size_t b) {
    return outputs[a].wProcess == outputs[b].wProcess && outputs[a].wOutput == outputs[b].wOutput;
  };
  std::stable_sort(order.begin(), order.end(), [&outputs](std::size_t a, std::size_t b) {
    return std::pair{outputs[a].wProcess, outputs[a].wOutput} < std::pair{outputs[b].wProcess, outputs[b].wOutput};
  });
  std::vector<OutputFile> files(outputs.size());
  std::vector<std::uint32_t> indexes;
  for (std::size_t first = 0, last = 0; first < order.size(); first = last) {
    indexes.clear();
    for (last = first; last < order.size() && sameDir(order[first], order[last]); ++last)
      indexes.push_back(outputs[order[last]].lIndex);
    const VL_Output& out = outputs[order[first]];
    std::shared_ptr<OutputDirectory> dir =
        GetOutputDirectory(szName, ProcessDirName(out.wProcess) + "/" + OutputDirName(out.wOutput));
    if (int err = dir->Error()) {
      UserError(268, err, platform::ErrorText(err), dir->Path());  // a link is not followed
      continue;
    }
    OutputDirectory::Found found = dir->Find(indexes, now);
    for (std::size_t n = first; n < last; ++n) {
      const std::size_t slot = order[n];
      files[slot] = OutputFile{dir, std::move(found.names[n - first]), outputs[slot].lIndex, found.listedBefore};
    }
  }
  return files;
}

void Job::_delete(const std::vector<VL_Output>& outputs) {
  // The outputs still available, each once; they are missing from here on,
  // whether or not their file can be deleted.
  std::vector<VL_Output> gone;
  gone.reserve(outputs.size());
  for (const VL_Output& out : outputs) {
    if (_outputState(out.wProcess, out.wOutput, out.lIndex) != osAvailable) continue;
    _outputState(out.wProcess, out.wOutput, out.lIndex, osMissing);
    gone.push_back(out);
  }
  // Deleted in the order the outputs were freed.
  DeleteOutputFiles(_outputFiles(gone, false));
}

// ---------------------------------------------------------------- errors

// Marks of the errored walk: 1 on the stack, 2 found healthy, 3 found errored.
int Job::_erroredInWalk(std::uint16_t process, std::uint32_t index) {
  struct Frame {
    Task task;
    std::uint32_t next;  // the next input to look at
    bool errored;        // some producer seen so far counts as errored
  };
  std::vector<Frame> stack{{{process, index}, 0, false}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const Task task = top.task;
    unsigned result = _mark(task.wProcess, task.lIndex);
    if (result < 2 && _taskState(task.wProcess, task.lIndex) == tsErrored) result = 3;
    const sProcInfo* proc = _task(task.wProcess, task.lIndex);
    while (result < 2 && proc && top.next < proc->ins) {
      const VL_Input in = _input(task.wProcess, top.next, task.lIndex);
      if (!in.bValid) {
        ++top.next;
        continue;
      }
      const unsigned producer = _mark(in.wProcess, in.lIndex);
      if (producer == 0) break;  // look at the producer first
      ++top.next;
      if (producer == 3) {
        top.errored = true;
      } else {
        result = 2;  // a producer that does not count as errored (or on the stack)
      }
    }
    if (result < 2 && proc && top.next < proc->ins) {
      const VL_Input in = _input(task.wProcess, top.next, task.lIndex);
      _mark(task.wProcess, task.lIndex, 1);
      stack.push_back({{in.wProcess, in.lIndex}, 0, false});
      continue;
    }
    if (result < 2) result = top.errored ? 3 : 2;
    _mark(task.wProcess, task.lIndex, result);
    stack.pop_back();
  }
  return _mark(process, index) == 3;
}

int Job::_errored(std::uint16_t process, std::uint32_t index) {
  _markAllAsUnvisited();
  return _erroredInWalk(process, index);
}

std::uint32_t Job::subGoalErrors() {
  std::uint32_t errored = 0;
  _markAllAsUnvisited();
  for (std::uint32_t n = 0; n < _goalCount(); ++n) {
    errored += static_cast<std::uint32_t>(_erroredInWalk(wGoalProcess, _goalIndex(n)));
  }
  return errored;
}

// ---------------------------------------------------------------- requeue

void Job::_requeueInWalk(std::uint16_t process, std::uint32_t index) {
  std::vector<Task> stack{{process, index}};
  while (!stack.empty()) {
    const Task task = stack.back();
    stack.pop_back();
    const sProcInfo* proc = _task(task.wProcess, task.lIndex);
    if (!proc || _hasBeenVisited(task.wProcess, task.lIndex)) continue;
    _markAsVisited(task.wProcess, task.lIndex);
    if (_taskState(task.wProcess, task.lIndex) == tsErrored) {
      _taskState(task.wProcess, task.lIndex, tsWaiting);
      _subtractTaskErrored(proc->type);
    }
    for (std::uint32_t k = 0; k < proc->ins; ++k) {
      const VL_Input in = _input(task.wProcess, k, task.lIndex);
      if (in.bValid) stack.push_back({in.wProcess, in.lIndex});
    }
  }
}

void Job::_requeueErrors(std::uint16_t process, std::uint32_t index) {
  _markAllAsUnvisited();
  _requeueInWalk(process, index);
}

void Job::RequeueErrors() {
  _markAllAsUnvisited();
  for (std::uint32_t n = 0; pProcs && n < _goalCount(); ++n) {
    _requeueInWalk(wGoalProcess, _goalIndex(n));
  }
  // The nodes barred from the job may try again, from no errors in a row.
  barredNodes_.clear();
  nodeErrors_.clear();
  lostOutputs_.clear();
  if (State == jsErrored) {
    State = jsWaiting;
    bChanged = 1;
  }
  bRunScheduler = 1;
}

void Job::_requeueDone(std::uint16_t process, std::uint32_t index) {
  const sProcInfo* proc = _task(process, index);
  if (!proc || _taskState(process, index) != tsDone) return;
  UserError(301, static_cast<unsigned>(process), static_cast<unsigned long>(index), szName);
  _taskState(process, index, tsWaiting);
  _subtractTaskDoneCount(proc->type);
}

int Job::RequeueLostInputs(const Task& task) {
  const sProcInfo* proc = _task(task.wProcess, task.lIndex);
  if (!proc || _taskState(task.wProcess, task.lIndex) != tsAssigned) return 0;
  // The inputs that should be files on the drive now, each once: outputs
  // available and written by a node (a null task writes nothing, so running
  // it again would bring nothing back).
  std::vector<VL_Output> written;
  for (std::uint32_t k = 0; k < proc->ins; ++k) {
    const VL_Input in = _input(task.wProcess, k, task.lIndex);
    if (!in.bValid || in.wOutput == 0) continue;
    const sProcInfo* producer = _task(in.wProcess, in.lIndex);
    if (!producer || static_cast<std::uint16_t>(producer->type) == ttNull) continue;
    if (_outputState(in.wProcess, in.wOutput, in.lIndex) != osAvailable) continue;
    if (std::find(written.begin(), written.end(), VL_Output(in)) == written.end()) written.push_back(in);
  }
  // An output directory that can't be looked in (a link put in its place)
  // explains nothing: only a file missing from its directory as it is now is
  // lost.
  const std::vector<OutputFile> files = _outputFiles(written, true);
  int lost = 0;
  for (std::size_t n = 0; n < written.size(); ++n) {
    if (!files[n].dir || !files[n].name.empty()) continue;
    const VL_Output& out = written[n];
    std::uint16_t& losses = lostOutputs_[_taskNumber(out.wProcess, out.lIndex)];
    if (losses == kLostOutputRequeues) {
      UserError(302, static_cast<unsigned>(out.wProcess), static_cast<unsigned long>(out.lIndex), szName,
                static_cast<unsigned>(losses));
      continue;
    }
    ++losses;
    _outputState(out.wProcess, out.wOutput, out.lIndex, osMissing);
    _requeueDone(out.wProcess, out.lIndex);
    ++lost;
  }
  return lost;
}
