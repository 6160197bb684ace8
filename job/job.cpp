#include "job/job.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/dosname.h"
#include "foundation/usererror.h"
#include "job/jobdirpath.h"
#include "job/jobpaths.h"
#include "job/jobremoval.h"
#include "platform/dirsearch.h"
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
// Directories a job may ask for: one per process and one per output of each
// process. All of them are made at load, on the master's one thread, and a
// few MB of job file could ask for billions; past this the job is refused
// before any is made.
constexpr std::uint64_t kJobDirectoryLimit = 131072;

void CopyName(char* to, const char* from) {
  std::strncpy(to, from ? from : "", 8);
  to[8] = '\0';
}

void ToUpper(char* text) {
  for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// Makes directories in one parent directory, each unless one exists under any
// case. The parent is listed once, when the first name is not there as spelt,
// rather than searched once per name: a job may ask for a great many. An
// existing entry is taken only when it is a directory and not a symbolic link.
class DirectoryMaker {
 public:
  explicit DirectoryMaker(std::string parent) : parent_(std::move(parent)) {}

  // Makes `name` a directory of the parent; `path` receives its path as on
  // disk. 0, ELOOP for a symbolic link (`path` names it), or errno.
  int Ensure(const std::string& name, std::string& path) {
    path = parent_ + "/" + name;
    std::string spelling = name;
    if (!platform::FileExists(path)) {
      // Anything but a directory under another case leaves the name free.
      const auto& otherCase = OtherCase();
      const auto other = otherCase.find(UpperCase(name));
      if (other == otherCase.end() || !platform::IsDirectory(parent_ + "/" + other->second))
        return platform::MakeDirectory(path);
      spelling = other->second;
    }
    // The entry exists as spelt, so this looks it up once and lists nothing.
    const int err = platform::ResolveWithoutLinks(parent_, spelling, path);
    if (err) return err;
    return platform::IsDirectory(path) ? 0 : platform::MakeDirectory(path);
  }

 private:
  static std::string UpperCase(std::string text) {
    ToUpper(text.data());
    return text;
  }
  // The parent's entries by their names in upper case, the first in
  // directory order for each.
  const std::unordered_map<std::string, std::string>& OtherCase() {
    if (!listed_) {
      listed_ = true;
      for (platform::DirEntry& entry :
           platform::FindFiles(parent_ + "/*", platform::kAttrDirectory | platform::kAttrHidden)) {
        otherCase_.emplace(UpperCase(entry.name), std::move(entry.name));
      }
    }
    return otherCase_;
  }

  std::string parent_;
  bool listed_ = false;
  std::unordered_map<std::string, std::string> otherCase_;
};

}  // namespace

Job::Job(const char* name) {
  CopyName(szName, name);
  CopyName(szSubmitter, "SOMEONE");
}

Job::~Job() {
  pProcs.reset();
  Log.CloseLogFile();
}

std::string Job::JobDirectory() const {
  std::string dir;
  JobPath(szName, "", dir);
  return dir;
}

std::string Job::JobFilePath() const {
  std::string path;
  JobPath(szName, std::string(szName) + ".JOB", path);
  return path;
}

// ---------------------------------------------------------------- loading

int Job::LoadJobRec() {
  if (pProcs) {
    UserError(263, szName);
    return -1;
  }
  // The job directory and the job file are used only where they are: a link
  // would lead the master outside the shared directory.
  std::string path;
  const int err = JobPath(szName, std::string(szName) + ".JOB", path);
  if (err == ELOOP) {
    UserError(299, szName, path);
    return -1;
  }
  if (err) {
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
  journal_.Restart(vConsumerStart.size() - 1);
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
  std::uint64_t directories = 0;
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
    directories += 1 + std::uint64_t{outs};
    if (outputs >= kArrayLimit || inputsPerIndex * kInputRecordBytes >= kArrayLimit ||
        records > kJobRecordLimit || directories > kJobDirectoryLimit) {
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
    // A process without inputs keeps one empty record, not one per index.
    proc.pInputs.reset(new (std::nothrow) VL_Input[ins ? inputs : 1]());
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
  try {
    // Every valid input must name an existing task and one of its outputs:
    // an input that can never be there would keep the job waiting for ever.
    // On the way, note which
    // processes each process takes inputs from, and whether the inputs within a
    // process name lower or higher indexes.
    const std::uint16_t processes = wProcesses;
    const sProcInfo* const procs = pProcs.get();
    std::vector<std::uint32_t> seen(processes, 0);  // seen[q] == p + 1: p takes from q
    std::vector<ProcessLink> links;
    // Within each process, every input names a lower index, or every one a higher.
    bool oneWay = true;
    for (std::uint16_t p = 0; p < processes; ++p) {
      const sProcInfo& proc = procs[p];
      const VL_Input* in = proc.pInputs.get();
      bool lower = false, higher = false;
      std::uint16_t last = p;  // the producer process of the input before
      for (std::uint32_t n = 0, count = proc.ins ? proc.Count() : 0; n < count; ++n) {
        const std::uint32_t index = proc.minIndex + n;
        for (const VL_Input* end = in + proc.ins; in != end; ++in) {
          if (!in->bValid) continue;
          const std::uint16_t q = in->wProcess;
          if (q >= processes || !procs[q].Has(in->lIndex) || in->wOutput > procs[q].out) {
            UserError(265, szName, path);
            return 0;
          }
          if (q == p) {
            lower |= in->lIndex <= index;
            higher |= in->lIndex >= index;
          } else if (q != last && seen[q] != p + 1u) {
            seen[q] = p + 1u;
            links.push_back({q, p});
          }
          last = q;
        }
      }
      oneWay &= !(lower && higher);
    }
    // With the processes in an order where every process comes after those it
    // takes inputs from, and the inputs within each process all naming lower
    // indexes or all naming higher ones, every input names a task before its
    // consumer in one order of all tasks: there is no cycle. Otherwise the walk
    // decides.
    vProcessRank = _rankProcesses(links);
    if ((vProcessRank.empty() || !oneWay) && _hasCycle()) {
      UserError(265, szName, path);  // a task that needs itself, through its inputs
      return 0;
    }
  } catch (const std::bad_alloc&) {
    UserError(291, szName);
    return 0;
  }
  return 1;
}

std::vector<std::uint16_t> Job::_rankProcesses(const std::vector<ProcessLink>& links) const {
  // Takes the processes whose producers all have a rank, one at a time.
  const std::uint16_t processes = wProcesses;
  std::vector<std::uint32_t> producers(processes, 0);   // producers without a rank
  std::vector<std::uint32_t> start(processes + 1u, 0);  // into consumers, per producer
  for (const ProcessLink& link : links) {
    ++producers[link.consumer];
    ++start[link.producer + 1u];
  }
  for (std::uint32_t q = 0; q < processes; ++q) start[q + 1] += start[q];
  std::vector<std::uint16_t> consumers(links.size());
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  for (const ProcessLink& link : links) consumers[next[link.producer]++] = link.consumer;
  std::vector<std::uint16_t> ready;
  for (std::uint16_t p = 0; p < processes; ++p) {
    if (!producers[p]) ready.push_back(p);
  }
  std::vector<std::uint16_t> rank(processes);
  std::uint16_t ranked = 0;
  while (!ready.empty()) {
    const std::uint16_t q = ready.back();
    ready.pop_back();
    rank[q] = ranked++;
    for (std::uint32_t c = start[q]; c < start[q + 1u]; ++c) {
      if (!--producers[consumers[c]]) ready.push_back(consumers[c]);
    }
  }
  if (ranked < processes) rank.clear();  // the processes take inputs from each other in a ring
  return rank;
}

int Job::_hasCycle() {
  // A depth-first walk from every task, on an explicit stack, marking tasks 1
  // while on the stack and 2 once finished. Every valid input names an
  // existing task.
  struct Frame {
    const VL_Input* next;  // the next input to follow
    const VL_Input* end;
    std::uint16_t* mark;
  };
  _markAllAsUnvisited();
  const auto onStack = static_cast<std::uint16_t>(wWalk << 2 | 1u);
  const auto finished = static_cast<std::uint16_t>(wWalk << 2 | 2u);
  const sProcInfo* const procs = pProcs.get();
  // The frames are written field by field in place: a frame built aside and
  // copied in would be read back at once through a wider load.
  std::vector<Frame> stack(64);
  std::size_t depth = 0;
  const auto push = [&](const sProcInfo& proc, std::uint32_t slot) {
    if (depth == stack.size()) stack.resize(2 * depth);
    Frame& frame = stack[depth++];
    frame.next = &proc.pInputs[std::size_t{slot} * proc.ins];
    frame.end = frame.next + proc.ins;
    frame.mark = &proc.pVisited[slot];
    *frame.mark = onStack;
  };
  for (std::uint16_t p = 0; p < wProcesses; ++p) {
    const sProcInfo& root = procs[p];
    for (std::uint32_t n = 0; n < root.Count(); ++n) {
      if (root.pVisited[n] == onStack || root.pVisited[n] == finished) continue;
      push(root, n);
      while (depth) {
        Frame& top = stack[depth - 1];
        if (top.next == top.end) {
          *top.mark = finished;
          --depth;
          continue;
        }
        const VL_Input& in = *top.next++;
        if (!in.bValid) continue;
        const sProcInfo& producer = procs[in.wProcess];
        const std::uint32_t slot = in.lIndex - producer.minIndex;
        const std::uint16_t mark = producer.pVisited[slot];
        if (mark == onStack) return 1;
        if (mark != finished) push(producer, slot);
      }
    }
  }
  return 0;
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
    // The task number of a producer is its index plus its process's offset.
    std::vector<std::uint64_t> offset(wProcesses);
    for (std::uint16_t p = 0; p < wProcesses; ++p) offset[p] = vTaskBase[p] - pProcs[p].minIndex;
    // Count each task's consumers in its own slot and sum the counts up, so
    // that a slot holds the end of its task's list. Filling every list from
    // its end, with the inputs taken from last to first, leaves each slot at
    // the start of its list and the lists in input order.
    vConsumerStart.assign(tasks + 1, 0);
    std::uint32_t* const start = vConsumerStart.data();
    const std::uint64_t* const base = offset.data();
    for (std::uint16_t p = 0; p < wProcesses; ++p) {
      const sProcInfo& proc = pProcs[p];
      const VL_Input* in = proc.pInputs.get();
      for (const VL_Input* end = in + std::size_t{proc.Count()} * proc.ins; in != end; ++in) {
        if (in->bValid) ++start[base[in->wProcess] + in->lIndex];
      }
    }
    for (std::uint64_t t = 1; t < tasks; ++t) start[t] += start[t - 1];
    start[tasks] = tasks ? start[tasks - 1] : 0;
    vConsumers.resize(start[tasks]);
    Task* const consumers = vConsumers.data();
    for (std::uint16_t p = wProcesses; p-- > 0;) {
      const sProcInfo& proc = pProcs[p];
      const std::uint32_t ins = proc.ins;
      const VL_Input* in = proc.pInputs.get() + std::size_t{proc.Count()} * ins;
      for (std::uint32_t n = ins ? proc.Count() : 0; n-- > 0;) {
        const Task consumer{p, proc.minIndex + n};
        for (const VL_Input* begin = in - ins; in != begin;) {
          --in;
          if (in->bValid) consumers[--start[base[in->wProcess] + in->lIndex]] = consumer;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    UserError(291, szName);
    return 0;
  }
  return 1;
}

int Job::_createDirectories() {
  const auto refused = [this](int err, const std::string& dir) {
    if (err == ELOOP) UserError(299, szName, dir);
    else if (err) UserError(267, err, platform::ErrorText(err), szName, dir);
    return err != 0;
  };
  const auto ensure = [&refused](DirectoryMaker& parent, const std::string& name, std::string& dir) {
    return !refused(parent.Ensure(name, dir), dir);
  };
  std::string dir;
  if (refused(JobPath(szName, "", dir), dir)) return 0;
  DirectoryMaker jobDir(dir);
  for (std::uint16_t p = 0; p < wProcesses; ++p) {
    std::string procDir;
    if (!ensure(jobDir, ProcessDirName(p), procDir)) return 0;
    DirectoryMaker proc(procDir);
    for (std::uint32_t o = 1; o <= pProcs[p].out; ++o) {
      std::string outDir;
      if (!ensure(proc, OutputDirName(static_cast<std::uint16_t>(o)), outDir)) return 0;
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
  journal_.Add(Task{process, index}, stored, false);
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
  _OutputState& stored = proc->pOutputState[std::size_t{index - proc->minIndex} * proc->out + output - 1];
  if (stored == state) return;
  journal_.Add(Task{process, index}, proc->pTaskState[index - proc->minIndex], true);
  stored = state;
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
  journal_.Restart(vConsumerStart.empty() ? 0 : vConsumerStart.size() - 1);
  vConsumerStart.clear();
  vConsumers.clear();
}

std::span<const Task> Job::Consumers(std::uint16_t process, std::uint32_t index) const {
  const std::uint64_t number = _taskNumber(process, index);
  return std::span<const Task>(vConsumers).subspan(vConsumerStart[number],
                                                   vConsumerStart[number + 1] - vConsumerStart[number]);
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
  if (row >= 0) counts_[row].lDone += n;
}

void Job::_subtractTaskDoneCount(std::uint32_t type) {
  const int row = CountRowOf(type);
  if (row >= 0) --counts_[row].lDone;
}

void Job::_addTaskErrored(std::uint32_t type, std::uint32_t n) {
  const int row = CountRowOf(type);
  if (row >= 0) counts_[row].lErrored += n;
  errors_ += n;
}

void Job::_subtractTaskErrored(std::uint32_t type) {
  const int row = CountRowOf(type);
  if (row >= 0) --counts_[row].lErrored;
  --errors_;
}

void Job::_initTaskCounts() {
  // Each task the goal needs, directly or through inputs, is counted once.
  if (!_countInOrder()) _countByWalk();
}

void Job::_clearTaskCounts() {
  for (sCount& count : counts_) count.lTotal = 0;
  for (std::uint16_t p = 0; pProcs && p < wProcesses; ++p) pProcs[p].nTasks = 0;
  _markAllAsUnvisited();
}

int Job::_countInOrder() {
  _clearTaskCounts();
  if (!_proc(wGoalProcess)) return 1;
  if (vProcessRank.size() != wProcesses) return 0;
  // A sweep of the processes down their ranks from the goal's, each process
  // from its last index to its first or the other way round, comes to each
  // task after all its consumers when every input names a process of a lower
  // rank or an index of its own process in the sweep's direction: a task
  // marked by then is needed.
  const auto needed = static_cast<std::uint16_t>(wWalk << 2 | 1u);
  sProcInfo* const procs = pProcs.get();
  const std::uint16_t processes = wProcesses;
  const std::uint16_t goal = wGoalProcess;
  const std::uint16_t* const rank = vProcessRank.data();
  std::vector<std::uint16_t> byRank(processes);
  for (std::uint16_t p = 0; p < processes; ++p) byRank[rank[p]] = p;
  for (std::uint32_t n = 0, goals = _goalCount(); n < goals; ++n) {
    const std::uint32_t index = _goalIndex(n);
    if (procs[goal].Has(index)) procs[goal].pVisited[index - procs[goal].minIndex] = needed;
  }
  enum Sweep { kSwept, kWrongDirection, kNoOrder };
  // Sweeps process p (of rank r); a task's producers are marked as it is met.
  const auto sweep = [&](std::uint16_t p, std::uint32_t r, bool upward) {
    sProcInfo& proc = procs[p];
    const std::uint16_t* const marks = proc.pVisited.get();
    const VL_Input* const inputs = proc.pInputs.get();
    const std::uint32_t ins = proc.ins, count = proc.Count();
    std::uint32_t tasks = 0;
    for (std::uint32_t step = 0; step < count; ++step) {
      const std::uint32_t n = upward ? step : count - 1 - step;
      if (marks[n] != needed) continue;
      ++tasks;
      const std::uint32_t index = proc.minIndex + n;
      for (const VL_Input *in = inputs + std::size_t{n} * ins, *end = in + ins; in != end; ++in) {
        if (!in->bValid || in->wProcess >= processes) continue;
        const sProcInfo& producer = procs[in->wProcess];
        if (!producer.Has(in->lIndex)) continue;
        if (in->wProcess != p && rank[in->wProcess] >= r) return kNoOrder;
        if (in->wProcess == p && (upward ? in->lIndex <= index : in->lIndex >= index)) {
          return kWrongDirection;
        }
        producer.pVisited[in->lIndex - producer.minIndex] = needed;
      }
    }
    proc.nTasks = tasks;
    return kSwept;
  };
  for (std::uint32_t r = rank[goal] + 1u; r-- > 0;) {
    const std::uint16_t p = byRank[r];
    // Every mark a failed sweep set is a needed task, so the other direction
    // can start over.
    Sweep result = sweep(p, r, false);
    if (result == kWrongDirection) result = sweep(p, r, true);
    if (result != kSwept) return 0;
    const int row = CountRowOf(procs[p].type);
    if (row >= 0) counts_[row].lTotal += procs[p].nTasks;
  }
  return 1;
}

void Job::_countByWalk() {
  _clearTaskCounts();
  if (!pProcs) return;
  // Each task is marked and counted when first reached; the stack holds the
  // inputs still to follow, written in place as in _hasCycle.
  struct Inputs {
    const VL_Input* next;
    const VL_Input* end;
  };
  const auto visited = static_cast<std::uint16_t>(wWalk << 2 | 1u);
  sProcInfo* const procs = pProcs.get();
  const std::uint16_t processes = wProcesses;
  std::vector<Inputs> stack(64);
  std::size_t depth = 0;
  const auto reach = [&](std::uint16_t p, std::uint32_t index) {
    if (p >= processes || !procs[p].Has(index)) return;
    sProcInfo& proc = procs[p];
    const std::uint32_t slot = index - proc.minIndex;
    if (proc.pVisited[slot] == visited) return;
    proc.pVisited[slot] = visited;
    ++proc.nTasks;
    if (!proc.ins) return;
    if (depth == stack.size()) stack.resize(2 * depth);
    Inputs& inputs = stack[depth++];
    inputs.next = &proc.pInputs[std::size_t{slot} * proc.ins];
    inputs.end = inputs.next + proc.ins;
  };
  for (std::uint32_t n = 0, goals = _goalCount(); n < goals; ++n) {
    reach(wGoalProcess, _goalIndex(n));
    while (depth) {
      Inputs& top = stack[depth - 1];
      const VL_Input& in = *top.next++;
      if (top.next == top.end) --depth;
      if (in.bValid) reach(in.wProcess, in.lIndex);
    }
  }
  for (std::uint16_t p = 0; p < processes; ++p) {
    const int row = CountRowOf(procs[p].type);
    if (row >= 0) counts_[row].lTotal += procs[p].nTasks;
  }
}

// ---------------------------------------------------------------- removal

void Job::DeleteJobFiles() {
  // The name must be one the job's directory can have: never empty, "." or
  // "..", never with a separator, so nothing outside the job's own directory
  // is named.
  if (static_cast<signed char>(szName[0]) <= 32 || !IsDosName(szName)) {
    UserError(262, szName);
    return;
  }
  Log.CloseLogFile();  // no file of the directory stays open while it goes
  std::string dir;
  int err = JobPath(szName, "", dir);
  if (!err && MoveJobDirectoryAway(dir, szName)) return;
  if (!err) err = platform::RemoveTree(dir);
  if (err) UserError(258, err, platform::ErrorText(err), szName, dir);
}
