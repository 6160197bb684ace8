#include "job/schedulewalk.h"

#include "job/job.h"
#include "job/schedulereadylist.h"

bool cTaskWalk::Offers(const Job& job) {
  return (job.State == jsWaiting || job.State == jsProcessing) && !job.bRemove;
}

void cTaskWalk::FindTask(Job& job, cReadyList& list) {
  list_ = &list;
  ++lWalks;
  list.BeginWalk(job);
  Begin(job);
  const std::uint64_t changes = lChanges;
  const std::uint32_t goals = job.pProcs ? job._goalCount() : 0;
  for (std::uint32_t n = 0; n < goals; ++n) {
    const std::uint32_t goal = job._goalIndex(n);
    Examine(job.wGoalProcess, goal);
  }
  list.EndWalk(lChanges == changes);
}

void cTaskWalk::Begin(Job& job) {
  job_ = &job;
  ++lStamp;
  vBase.resize(job.wProcesses);
  std::size_t tasks = 0;
  for (std::uint16_t p = 0; job.pProcs && p < job.wProcesses; ++p) {
    vBase[p] = tasks - job.pProcs[p].minIndex;  // wraps; adding an index brings it back
    tasks += job.pProcs[p].Count();
  }
  if (vMarks.size() < tasks) vMarks.resize(tasks, 0);
}

inline std::uint64_t& cTaskWalk::Mark(std::uint16_t process, std::uint32_t index) {
  return vMarks[vBase[process] + index];
}

inline void cTaskWalk::SetState(std::uint16_t process, std::uint32_t index, _TaskState state) {
  job_->_taskState(process, index, state);
  Changed();
}

inline void cTaskWalk::Ready(std::uint16_t process, std::uint32_t index) {
  const std::uint16_t type = static_cast<std::uint16_t>(job_->pProcs[process].type);
  if (type == ttNull) {
    // Run through assigned to done at once, with no node. A consumer that
    // became ready through it must be scheduled even when nothing else
    // happens on the farm: the step asks for the next cycle's step.
    SetState(process, index, tsAssigned);
    Task task{process, index};
    job_->TaskDone(task, 0);
    ++lNullTasksDone;
    return;
  }
  list_->Ready(process, index);
}

inline void cTaskWalk::Push(std::size_t& depth, std::uint16_t process, std::uint32_t index) {
  if (depth == vStack.size()) vStack.resize(depth + 1);
  vStack[depth++] = Frame{process, index, kUnstarted, 0, true};
}

void cTaskWalk::Examine(std::uint16_t process, std::uint32_t index) {
  Job& job = *job_;
  std::size_t depth = 0;
  Push(depth, process, index);
  while (depth > 0) {
    Frame& top = vStack[depth - 1];
    if (top.next == kUnstarted) {
      // A task found clean needs no look at its state.
      if (Mark(top.process, top.index) == lStamp) {
        --depth;
        continue;
      }
      const _TaskState state = job._taskState(top.process, top.index);
      if (state != tsWaiting) {
        if (state != tsDone) list_->Passed(top.process, top.index);  // a goal under way or errored
        --depth;
        continue;
      }
      top.next = 0;
      top.stamp = lStamp;
      list_->Examined(top.process, top.index);
    }
    const Job::sProcInfo& proc = job.pProcs[top.process];
    const VL_Input* inputs = &proc.pInputs[std::size_t{top.index - proc.minIndex} * proc.ins];
    bool stopped = false;
    const VL_Input* producer = nullptr;
    while (top.next < proc.ins) {
      const VL_Input& in = inputs[top.next++];
      if (!in.bValid) continue;
      const _OutputState os = job._outputState(in.wProcess, in.wOutput, in.lIndex);
      if (os == osAvailable || os == osPending) continue;
      top.ready = false;
      if (os == osInvalid) {  // the input names an output that does not exist
        SetState(top.process, top.index, tsErrored);
        stopped = true;
        break;
      }
      const _TaskState state = job._taskState(in.wProcess, in.lIndex);
      if (state == tsErrored || state == tsAssigned) {
        list_->Passed(in.wProcess, in.lIndex);
        continue;
      }
      if (state == tsDone) {
        // Done, but its output is gone: it runs again, and is examined now
        // as any waiting producer is.
        job._requeueDone(in.wProcess, in.lIndex);
        Changed();
      }
      producer = &in;
      break;
    }
    if (producer) {
      Push(depth, producer->wProcess, producer->lIndex);
      continue;
    }
    if (!stopped) {
      if (top.ready) Ready(top.process, top.index);
      // Ready may complete a null task, which changes states; top stays valid
      // (nothing is pushed meanwhile).
      if (top.stamp == lStamp) Mark(top.process, top.index) = lStamp;
    }
    --depth;
  }
}
