#include "job/job.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "core/usererror.h"
#include "job/jobpaths.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

// Walk marks are stamped with the walk they belong to (bits 15-2) and carry a
// small value (bits 1-0), so a new walk needs no clearing.
constexpr std::uint16_t kMaxWalk = 0x3FFF;

// The bounds of one process: its output states, and the input records of one
// index, each below 64 KB.
constexpr std::uint64_t kArrayLimit = 65536;
constexpr std::uint64_t kInputRecordBytes = 10;
// Tasks, outputs and inputs a job may hold in memory, all processes together.
// A small job file can describe billions of them through its bounds and its
// linear input maps; past this (a few hundred MB) the job is refused as too
// large rather than letting it exhaust the master's memory.
constexpr std::uint64_t kJobRecordLimit = std::uint64_t{1} << 25;

void CopyName(char* to, const char* from) {
  std::strncpy(to, from ? from : "", 8);
  to[8] = '\0';
}

void ToUpper(char* text) {
  for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// Makes `path` a directory unless one exists under any case. 0 or errno.
int EnsureDirectory(std::string& path) {
  const std::string found = platform::ResolvePath(path);
  if (platform::IsDirectory(found)) {
    path = found;
    return 0;
  }
  return platform::MakeDirectory(path);
}

}  // namespace

Job::Job(const char* name) {
  CopyName(szName, name);
  CopyName(szSubmitter, "SOMEONE");
}

Job::~Job() {
  pProcs.reset();
  CopyName(szName, "**OLD**");
  Log.CloseLogFile();
}

std::string Job::JobDirectory() const {
  return platform::ResolvePath(SharedDirectory() + szName);
}

std::string Job::JobFilePath() const {
  return ResolveIn(SharedDirectory() + szName, std::string(szName) + ".JOB");
}

char* Job::GetFileName(char* path) const {
  const std::string file = JobFilePath();
  std::memcpy(path, file.c_str(), file.size() + 1);
  return path;
}

// ---------------------------------------------------------------- loading

int Job::LoadJobRec() {
  if (pProcs) {
    UserError(263, szName);
    return -1;
  }
  const std::string path = JobFilePath();
  if (!IsUsableJobName(szName)) {
    UserError(265, szName, path);
    return -1;
  }
  VL_JobFile file(path.c_str());
  if (!file.open()) {
    UserError(264, file.error(), platform::ErrorText(file.error()), szName, path);
    return -1;
  }
  if (!file.valid()) {
    UserError(265, szName, path);
    return -1;
  }
  if (!_loadGoal(file)) return -1;
  if (!file.GetJobInfo(minVM, szSubmitter)) return -1;
  wProcesses = file.processes();
  if (wGoalProcess >= wProcesses) {
    UserError(266, szName);
    return -1;
  }
  // The whole graph is read and checked before anything is created, so a
  // refused job leaves the shared drive as it was.
  if (!_loadProcesses(file, path) || !_checkGraph(path) || !_buildConsumers() ||
      !_createDirectories()) {
    pProcs.reset();
    return -1;
  }
  if (State != jsWaiting) {
    State = jsWaiting;
    bChanged = 1;
  }
  _initTaskCounts();
  Log.Init(szName);
  return 0;
}

int Job::_loadGoal(const VL_JobFile& file) {
  if (!file.goal(wGoalProcess, lGoalFirst, lGoalLast, lGoalStep)) {
    UserError(266, szName);
    return 0;
  }
  // A goal must be a finite walk: a step, a last index not below the first,
  // and no index past 2^32 - 1 on the way.
  const bool usable = lGoalStep != 0 && lGoalLast >= lGoalFirst &&
                      std::uint64_t{lGoalFirst} + std::uint64_t{(lGoalLast - lGoalFirst) / lGoalStep} * lGoalStep +
                              lGoalStep <= 0xFFFFFFFFu;
  if (!usable) {
    UserError(266, szName);
    lGoalStep = lGoalStep ? lGoalStep : 1;
    return 0;
  }
  return 1;
}

int Job::_loadProcesses(const VL_JobFile& file, const std::string& path) {
  pProcs.reset(new (std::nothrow) sProcInfo[wProcesses]);
  if (!pProcs) {
    UserError(291, szName);
    return 0;
  }
  std::uint64_t records = 0;
  for (std::uint16_t p = 0; p < wProcesses; ++p) {
    sProcInfo& proc = pProcs[p];
    std::uint32_t first = 0, last = 0, ins = 0, type = 0;
    std::uint16_t outs = 0;
    char reqNode[9] = {};
    if (!file.process(p, reqNode, first, last, ins, outs, type)) {
      UserError(265, szName, path);  // the record is not in the file in full
      return 0;
    }
    ToUpper(reqNode);
    // The count wraps to a huge number when the last index is below the
    // first, and to 0 over the whole 32-bit range; both exceed the bounds.
    // The input records are bounded per index, so that a process of 65535
    // indexes with inputs loads.
    const std::uint64_t count = last >= first ? std::uint64_t{last} - first + 1 : kArrayLimit;
    const std::uint64_t outputs = count * (outs ? outs : 1);
    const std::uint64_t inputsPerIndex = ins ? ins : 1;
    const std::uint64_t inputs = count * inputsPerIndex;
    records += count + outputs + inputs;
    if (outputs >= kArrayLimit || inputsPerIndex * kInputRecordBytes >= kArrayLimit ||
        records > kJobRecordLimit) {
      UserError(291, szName);
      return 0;
    }
    proc.minIndex = first;
    proc.maxIndex = last;
    proc.ins = ins;
    proc.out = outs;
    proc.pTaskState.reset(new (std::nothrow) _TaskState[count]());
    proc.pVisited.reset(new (std::nothrow) std::uint16_t[count]());
    proc.pOutputState.reset(new (std::nothrow) _OutputState[outputs]());
    proc.pInputs.reset(new (std::nothrow) VL_Input[inputs]());
    if (!proc.pTaskState || !proc.pVisited || !proc.pOutputState || !proc.pInputs) {
      UserError(291, szName);
      return 0;
    }
    proc.type = type;
    std::memcpy(proc.reqNode, reqNode, sizeof proc.reqNode);
    // New arrays hold tsWaiting and osMissing; the inputs come from the file.
    for (std::uint32_t k = 0; k < ins; ++k) {
      file.processInputs(p, k, first, static_cast<std::uint32_t>(count), &proc.pInputs[k], ins);
    }
  }
  return 1;
}

int Job::_checkGraph(const std::string& path) {
  const sProcInfo& goal = pProcs[wGoalProcess];
  if (!goal.Has(lGoalFirst) || !goal.Has(_goalIndex(_goalCount() - 1))) {
    UserError(266, szName);  // goal tasks that do not exist can never be done
    return 0;
  }
  // Every valid input must name an existing task.
  for (std::uint16_t p = 0; p < wProcesses; ++p) {
    const sProcInfo& proc = pProcs[p];
    const std::uint64_t records = std::uint64_t{proc.Count()} * proc.ins;
    for (std::uint64_t r = 0; r < records; ++r) {
      const VL_Input& in = proc.pInputs[r];
      if (in.bValid && !_task(in.wProcess, in.lIndex)) {
        UserError(265, szName, path);
        return 0;
      }
    }
  }
  // The inputs must form no cycle: a depth-first walk from every task, on an
  // explicit stack, marking tasks 1 while on the stack and 2 once finished.
  struct Frame {
    std::uint16_t process;
    std::uint32_t index;
    std::uint32_t next;  // the next input to follow
  };
  std::vector<Frame> stack;
  _markAllAsUnvisited();
  for (std::uint16_t p = 0; p < wProcesses; ++p) {
    const std::uint32_t count = pProcs[p].Count();
    for (std::uint32_t n = 0; n < count; ++n) {
      const std::uint32_t root = pProcs[p].minIndex + n;
      if (_mark(p, root)) continue;
      _mark(p, root, 1);
      stack.push_back({p, root, 0});
      while (!stack.empty()) {
        Frame& top = stack.back();
        const sProcInfo& proc = pProcs[top.process];
        if (top.next == proc.ins) {
          _mark(top.process, top.index, 2);
          stack.pop_back();
          continue;
        }
        const VL_Input in = _input(top.process, top.next++, top.index);
        if (!in.bValid) continue;
        const unsigned mark = _mark(in.wProcess, in.lIndex);
        if (mark == 1) {
          UserError(265, szName, path);  // a task that needs itself, through its inputs
          return 0;
        }
        if (mark == 0) {
          _mark(in.wProcess, in.lIndex, 1);
          stack.push_back({in.wProcess, in.lIndex, 0});
        }
      }
    }
  }
  return 1;
}

std::uint64_t Job::_taskNumber(std::uint16_t process, std::uint32_t index) const {
  return vTaskBase[process] + (index - pProcs[process].minIndex);
}

int Job::_buildConsumers() {
  try {
    vTaskBase.assign(wProcesses, 0);
    std::uint64_t tasks = 0;
    for (std::uint16_t p = 0; p < wProcesses; ++p) {
      vTaskBase[p] = tasks;
      tasks += pProcs[p].Count();
    }
    // Count the consumers of each task, turn the counts into starts, then fill.
    vConsumerStart.assign(tasks + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::uint16_t p = 0; p < wProcesses; ++p) {
        const sProcInfo& proc = pProcs[p];
        for (std::uint32_t n = 0; n < proc.Count(); ++n) {
          for (std::uint32_t k = 0; k < proc.ins; ++k) {
            const VL_Input& in = proc.pInputs[std::size_t{n} * proc.ins + k];
            if (!in.bValid) continue;
            const std::uint64_t producer = _taskNumber(in.wProcess, in.lIndex);
            if (pass == 0) {
              ++vConsumerStart[producer + 1];
            } else {
              vConsumers[vConsumerStart[producer]++] = Task{p, proc.minIndex + n};
            }
          }
        }
      }
      if (pass == 0) {
        for (std::uint64_t t = 0; t < tasks; ++t) vConsumerStart[t + 1] += vConsumerStart[t];
        vConsumers.resize(vConsumerStart[tasks]);
      }
    }
    // The fill moved each start to the next task's; move them back.
    for (std::uint64_t t = tasks; t > 0; --t) vConsumerStart[t] = vConsumerStart[t - 1];
    vConsumerStart[0] = 0;
  } catch (const std::bad_alloc&) {
    UserError(291, szName);
    return 0;
  }
  return 1;
}

int Job::_createDirectories() {
  const auto ensure = [this](std::string& dir) {
    const int err = EnsureDirectory(dir);
    if (err) UserError(267, err, platform::ErrorText(err), szName, dir);
    return err == 0;
  };
  const std::string jobDir = JobDirectory();
  for (std::uint16_t p = 0; p < wProcesses; ++p) {
    std::string procDir = jobDir + "/" + ProcessDirName(p);
    if (!ensure(procDir)) return 0;
    for (std::uint32_t o = 1; o <= pProcs[p].out; ++o) {
      std::string outDir = procDir + "/" + OutputDirName(static_cast<std::uint16_t>(o));
      if (!ensure(outDir)) return 0;
    }
  }
  return 1;
}

// ---------------------------------------------------------------- accessors

const Job::sProcInfo* Job::_proc(std::uint16_t process) const {
  return pProcs && process < wProcesses ? &pProcs[process] : nullptr;
}

Job::sProcInfo* Job::_task(std::uint16_t process, std::uint32_t index) const {
  if (!pProcs || process >= wProcesses || !pProcs[process].Has(index)) return nullptr;
  return &pProcs[process];
}

bool Job::_isGoalTask(std::uint16_t process, std::uint32_t index) const {
  return process == wGoalProcess && index >= lGoalFirst && index <= lGoalLast &&
         (index - lGoalFirst) % lGoalStep == 0;
}

_TaskState Job::_taskState(std::uint16_t process, std::uint32_t index) const {
  const sProcInfo* proc = _task(process, index);
  return proc ? proc->pTaskState[index - proc->minIndex] : tsErrored;
}

void Job::_taskState(std::uint16_t process, std::uint32_t index, _TaskState state) {
  sProcInfo* proc = _task(process, index);
  if (!proc) return;
  _TaskState& stored = proc->pTaskState[index - proc->minIndex];
  if (stored == state) return;
  if (_isGoalTask(process, index)) {
    if (stored == tsDone) --lGoalsDone;
    if (state == tsDone) ++lGoalsDone;
  }
  stored = state;
  bChanged = 1;
}

_OutputState Job::_outputState(std::uint16_t process, std::uint16_t output,
                               std::uint32_t index) const {
  const sProcInfo* proc = _task(process, index);
  if (!proc || output > proc->out) return osInvalid;
  const std::uint32_t n = index - proc->minIndex;
  if (output == 0) return proc->pTaskState[n] == tsDone ? osAvailable : osMissing;
  return proc->pOutputState[std::size_t{n} * proc->out + output - 1];
}

void Job::_outputState(std::uint16_t process, std::uint16_t output, std::uint32_t index,
                       _OutputState state) {
  sProcInfo* proc = _task(process, index);
  if (!proc || output == 0 || output > proc->out) return;
  proc->pOutputState[std::size_t{index - proc->minIndex} * proc->out + output - 1] = state;
}

VL_Input Job::_input(std::uint16_t process, std::uint32_t input, std::uint32_t index) const {
  const sProcInfo* proc = _task(process, index);
  if (!proc || input >= proc->ins) return VL_Input{};
  return proc->pInputs[std::size_t{index - proc->minIndex} * proc->ins + input];
}

void Job::_input(std::uint16_t process, std::uint32_t input, std::uint32_t index,
                 const VL_Input& in) {
  sProcInfo* proc = _task(process, index);
  if (!proc || input >= proc->ins) return;
  proc->pInputs[std::size_t{index - proc->minIndex} * proc->ins + input] = in;
  vConsumerStart.clear();
  vConsumers.clear();
}

// ---------------------------------------------------------------- walk marks

void Job::_markAllAsUnvisited() {
  if (++wWalk <= kMaxWalk) return;
  for (std::uint16_t p = 0; pProcs && p < wProcesses; ++p) {
    std::fill_n(pProcs[p].pVisited.get(), pProcs[p].Count(), std::uint16_t{0});
  }
  wWalk = 1;
}

unsigned Job::_mark(std::uint16_t process, std::uint32_t index) const {
  const sProcInfo* proc = _task(process, index);
  if (!proc) return 0;
  const std::uint16_t stored = proc->pVisited[index - proc->minIndex];
  return (stored >> 2) == wWalk ? (stored & 3u) : 0;
}

void Job::_mark(std::uint16_t process, std::uint32_t index, unsigned value) {
  sProcInfo* proc = _task(process, index);
  if (proc) proc->pVisited[index - proc->minIndex] = static_cast<std::uint16_t>((wWalk << 2) | (value & 3u));
}

void Job::_markAsVisited(std::uint16_t process, std::uint32_t index) { _mark(process, index, 1); }

int Job::_hasBeenVisited(std::uint16_t process, std::uint32_t index) const {
  return _mark(process, index) != 0;
}

// ---------------------------------------------------------------- counts

void Job::_addTaskDoneCount(std::uint32_t type, std::uint32_t n) {
  const int row = CountRowOf(type);
  if (row >= 0) Counts[row].lDone += n;
}

void Job::_addTaskErrored(std::uint32_t type, std::uint32_t n) {
  const int row = CountRowOf(type);
  if (row >= 0) Counts[row].lErrored += n;
  lErrors += n;
}

void Job::_initTaskCounts() {
  for (sCount& count : Counts) count.lTotal = 0;
  for (std::uint16_t p = 0; pProcs && p < wProcesses; ++p) pProcs[p].nTasks = 0;
  // Each task the goal needs, directly or through inputs, is counted once.
  std::vector<Task> stack;
  _markAllAsUnvisited();
  for (std::uint32_t n = 0; pProcs && n < _goalCount(); ++n) {
    stack.push_back({wGoalProcess, _goalIndex(n)});
    while (!stack.empty()) {
      const Task task = stack.back();
      stack.pop_back();
      if (!_task(task.wProcess, task.lIndex) || _hasBeenVisited(task.wProcess, task.lIndex)) continue;
      _markAsVisited(task.wProcess, task.lIndex);
      sProcInfo& proc = pProcs[task.wProcess];
      ++proc.nTasks;
      const int row = CountRowOf(proc.type);
      if (row >= 0) ++Counts[row].lTotal;
      for (std::uint32_t k = 0; k < proc.ins; ++k) {
        const VL_Input in = _input(task.wProcess, k, task.lIndex);
        if (in.bValid) stack.push_back({in.wProcess, in.lIndex});
      }
    }
  }
}

// ---------------------------------------------------------------- removal

void Job::DeleteJobFiles() {
  // The name must be one the job's directory can have: never empty, "." or
  // "..", never with a separator, so nothing outside the job's own directory
  // is named.
  if (static_cast<signed char>(szName[0]) <= 32 || !IsUsableJobName(szName)) {
    UserError(262, szName);
    return;
  }
  const std::string dir = JobDirectory();
  const int err = platform::RemoveTree(dir);
  if (err) UserError(258, err, platform::ErrorText(err), szName, dir);
}
