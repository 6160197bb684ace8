// The examination of a job's tasks for the search. It makes the state
// changes of a depth-first walk along every path from every goal task, and
// records each ready task once, but it examines a task again only when that
// can find something new: a task whose last examination changed no state,
// with no state changed since, would repeat it exactly and is skipped.
#include <vector>

#include "core/globals.h"
#include "job/job.h"
#include "job/schedulecandidates.h"

namespace {

// The walk over one job: which tasks it found clean, and since when. Marks
// are stamps, so a new walk or a state change forgets them all at once.
class cTaskWalk {
 public:
  explicit cTaskWalk(Job& job);
  // Examines (process, index) as Job::_findTask describes.
  void Examine(std::uint16_t process, std::uint32_t index);

 private:
  struct Frame {
    std::uint16_t process;
    std::uint32_t index;
    std::uint32_t next;   // the next input to look at; kUnstarted before the first
    std::uint64_t stamp;  // the stamp when the examination began
    bool ready;
  };
  static constexpr std::uint32_t kUnstarted = 0xFFFFFFFFu;

  std::uint64_t& Mark(std::uint16_t process, std::uint32_t index) {
    return vMarks[vBase[process] + (index - job_.pProcs[process].minIndex)];
  }
  void SetState(std::uint16_t process, std::uint32_t index, _TaskState state);
  // Records a ready task, or completes it when it is a null task.
  void Ready(std::uint16_t process, std::uint32_t index);
  // A task state has changed: every clean mark is void from now on.
  void Changed() {
    ++lStamp;
    ++lSearchChanges;
  }

  Job& job_;
  // Shared by every walk: one walk runs at a time.
  static inline std::vector<std::uint64_t> vMarks;   // per task: stamp when found clean
  static inline std::vector<std::size_t> vBase;      // per process: its first mark
  static inline std::vector<std::uint64_t> vNodeKey; // per process: its required node's key
  static inline std::vector<Frame> vStack;
  static inline std::uint64_t lStamp = 0;
};

cTaskWalk::cTaskWalk(Job& job) : job_(job) {
  ++lStamp;
  vBase.resize(job.wProcesses);
  vNodeKey.resize(job.wProcesses);
  std::size_t tasks = 0;
  for (std::uint16_t p = 0; job.pProcs && p < job.wProcesses; ++p) {
    vBase[p] = tasks;
    vNodeKey[p] = NodeNameKey(job.pProcs[p].reqNode);
    tasks += job.pProcs[p].Count();
  }
  if (vMarks.size() < tasks) vMarks.resize(tasks, 0);
}

void cTaskWalk::SetState(std::uint16_t process, std::uint32_t index, _TaskState state) {
  job_._taskState(process, index, state);
  Changed();
}

void cTaskWalk::Ready(std::uint16_t process, std::uint32_t index) {
  const std::uint16_t type = static_cast<std::uint16_t>(job_.pProcs[process].type);
  if (type == ttNull) {
    // Run through assigned to done at once, with no node. A consumer that
    // became ready through it must be scheduled even when nothing else
    // happens on the farm: ask for the next cycle's scheduling step.
    SetState(process, index, tsAssigned);
    Task task{process, index};
    job_.TaskDone(task, 0);
    bRunSchedulerNext = 1;
    return;
  }
  if (type != 0) SearchCandidates.Record(job_, Task{process, index}, type, vNodeKey[process]);
}

void cTaskWalk::Examine(std::uint16_t process, std::uint32_t index) {
  vStack.clear();
  vStack.push_back({process, index, kUnstarted, 0, true});
  while (!vStack.empty()) {
    Frame& top = vStack.back();
    if (top.next == kUnstarted) {
      if (job_._taskState(top.process, top.index) != tsWaiting || Mark(top.process, top.index) == lStamp) {
        vStack.pop_back();
        continue;
      }
      top.next = 0;
      top.stamp = lStamp;
    }
    const Job::sProcInfo& proc = job_.pProcs[top.process];
    const VL_Input* inputs = &proc.pInputs[std::size_t{top.index - proc.minIndex} * proc.ins];
    bool stopped = false;
    const VL_Input* producer = nullptr;
    while (top.next < proc.ins) {
      const VL_Input& in = inputs[top.next++];
      if (!in.bValid) continue;
      const _OutputState os = job_._outputState(in.wProcess, in.wOutput, in.lIndex);
      if (os == osAvailable || os == osPending) continue;
      top.ready = false;
      if (os == osInvalid) {  // the input names an output that does not exist
        SetState(top.process, top.index, tsErrored);
        stopped = true;
        break;
      }
      const _TaskState state = job_._taskState(in.wProcess, in.lIndex);
      if (state == tsErrored || state == tsAssigned) continue;
      if (state == tsDone) {
        // Done, but its output is gone: it runs again, and is examined now
        // as any waiting producer is.
        job_._requeueDone(in.wProcess, in.lIndex);
        Changed();
      }
      producer = &in;
      break;
    }
    if (producer) {
      vStack.push_back({producer->wProcess, producer->lIndex, kUnstarted, 0, true});
      continue;
    }
    if (!stopped) {
      if (top.ready) Ready(top.process, top.index);
      // Ready may complete a null task, which changes states; top stays valid
      // (nothing is pushed meanwhile).
      if (top.stamp == lStamp) Mark(top.process, top.index) = lStamp;
    }
    vStack.pop_back();
  }
}

}  // namespace

int Job::FindTask(Node*) {
  if ((State != jsWaiting && State != jsProcessing) || bRemove) return 0;
  cTaskWalk walk(*this);
  const std::uint32_t goals = pProcs ? _goalCount() : 0;
  for (std::uint32_t n = 0; n < goals; ++n) {
    const std::uint32_t goal = _goalIndex(n);
    if (_taskState(wGoalProcess, goal) == tsWaiting) walk.Examine(wGoalProcess, goal);
  }
  return 0;
}

int Job::_findTask(Node*, std::uint16_t process, std::uint32_t index) {
  cTaskWalk walk(*this);
  walk.Examine(process, index);
  return 0;
}
