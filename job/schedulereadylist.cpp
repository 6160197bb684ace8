#include "job/schedulereadylist.h"

#include "base/namekey.h"
#include "job/job.h"
#include "job/schedulecandidates.h"

cReadyList::Slot cReadyList::SlotOfType(std::uint16_t type) {
  switch (type) {
    case ttNetToVtr: return slNetToVtr;
    case ttNetToDisk: return slNetToDisk;
    case ttVtrToNet: return slVtrToNet;
    case ttDiskToNet: return slDiskToNet;
    case ttNetToMovie: return slMovie;
    case ttRender: return slRender;
    default: return slOther;
  }
}

cReadyList::Queues* cReadyList::QueuesFor(std::uint64_t reqNodeKey) {
  const auto found = queues_.find(reqNodeKey);
  return found == queues_.end() ? nullptr : &found->second;
}

void cReadyList::BeginWalk(Job& job) {
  job_ = &job;
  queues_.clear();
  nextOrder_ = 0;
  ready_ = 0;
  processQueue_.assign(job.wProcesses, nullptr);
  base_.resize(job.wProcesses);
  std::size_t tasks = 0;
  for (std::uint16_t p = 0; job.pProcs && p < job.wProcesses; ++p) {
    const Job::sProcInfo& proc = job.pProcs[p];
    base_[p] = tasks - proc.minIndex;  // wraps; adding an index brings it back
    tasks += proc.Count();
    const auto type = static_cast<std::uint16_t>(proc.type);
    if (type != 0 && type != ttNull) processQueue_[p] = &queues_[FoldedNameKey(proc.reqNode)][SlotOfType(type)];
  }
  order_.resize(tasks);
  place_.resize(tasks);
  flags_.assign(tasks, 0);
  was_.resize(tasks);
}

void cReadyList::Examined(std::uint16_t process, std::uint32_t index) {
  const std::size_t n = Number(process, index);
  order_[n] = nextOrder_++;
  flags_[n] = kExamined;
  if (Queue* queue = processQueue_[process]) {
    place_[n] = static_cast<std::uint32_t>(queue->items.size());
    queue->items.push_back({Task{process, index}, order_[n], static_cast<std::uint16_t>(job_->pProcs[process].type)});
    queue->active.Grow(queue->items.size());
  }
}

void cReadyList::Passed(std::uint16_t process, std::uint32_t index) {
  const std::size_t n = Number(process, index);
  // Met before, or a null task: the walk completes that once it waits.
  if (flags_[n] || static_cast<std::uint16_t>(job_->pProcs[process].type) == ttNull) return;
  Examined(process, index);
  flags_[n] |= kLeaf;  // as a ready task handed out is
}

void cReadyList::Ready(std::uint16_t process, std::uint32_t index) {
  const std::size_t n = Number(process, index);
  flags_[n] |= kLeaf;
  Activate(process, n);
}

void cReadyList::EndWalk(bool clean) {
  walkAgain_ = !clean;
  seen_ = job_->Journal().End();
}

void cReadyList::Activate(std::uint16_t process, std::size_t task) {
  Queue* queue = processQueue_[process];
  if (!queue || queue->active.Has(place_[task])) return;
  queue->active.Insert(place_[task]);
  ++ready_;
}

void cReadyList::Deactivate(std::uint16_t process, std::size_t task) {
  Queue* queue = processQueue_[process];
  if (!queue || !queue->active.Has(place_[task])) return;
  queue->active.Erase(place_[task]);
  --ready_;
}

bool cReadyList::CatchUp(Job& job) {
  job_ = &job;
  const cStateJournal& journal = job.Journal();
  if (walkAgain_ || seen_ < journal.Start() || !job.ConsumersKnown()) return false;
  if (seen_ == journal.End()) return true;
  batch_.clear();
  bool current = true;
  for (const cStateJournal::Change& change : journal.Since(seen_)) {
    const std::size_t n = Number(change.task.wProcess, change.task.lIndex);
    // A task the walk looked through changed: the walk below it changes.
    if ((flags_[n] & (kExamined | kLeaf)) == kExamined) current = false;
    if (!(flags_[n] & kInBatch)) {
      flags_[n] |= kInBatch;
      was_[n] = change.was;
      batch_.push_back(change.task);
    }
    if (change.output) flags_[n] |= kBatchOutputs | kOutputsMoved;
  }
  for (std::size_t k = 0; current && k < batch_.size(); ++k) current = Apply(batch_[k]);
  for (const Task& task : batch_) flags_[Number(task.wProcess, task.lIndex)] &= ~(kInBatch | kBatchOutputs);
  if (!current) {
    walkAgain_ = true;
    return false;
  }
  seen_ = journal.End();
  return true;
}

bool cReadyList::Apply(const Task& task) {
  const std::size_t n = Number(task.wProcess, task.lIndex);
  const std::uint8_t flags = flags_[n];
  if (job_->_taskState(task.wProcess, task.lIndex) == tsWaiting) {
    // A waiting task whose outputs change may be met along other paths.
    if (flags & kBatchOutputs) return false;
    if (was_[n] != tsWaiting) {
      // Back to waiting: the walk meets it where it met it before, as long
      // as it is ready and its consumers see the outputs they saw then.
      if (!(flags & kLeaf) || (flags & kOutputsMoved) || LookAt(task.wProcess, task.lIndex) != Look::kReady) return false;
      Activate(task.wProcess, n);
    }
  } else if (flags & kLeaf) {
    Deactivate(task.wProcess, n);
  }
  return ApplyToConsumers(task);
}

bool cReadyList::ApplyToConsumers(const Task& producer) {
  for (const Task& consumer : job_->Consumers(producer.wProcess, producer.lIndex)) {
    const std::size_t n = Number(consumer.wProcess, consumer.lIndex);
    if (!(flags_[n] & kExamined) || job_->_taskState(consumer.wProcess, consumer.lIndex) != tsWaiting) continue;
    const Look look = LookAt(consumer.wProcess, consumer.lIndex);
    if (look == Look::kNewShape) return false;
    if (flags_[n] & kLeaf) {
      if (look != Look::kReady) return false;  // it would look at producers now
      Activate(consumer.wProcess, n);
    } else if (look == Look::kReady) {
      // It looked through its producers and now looks at none: it is ready
      // where the walk met it, unless the walk would complete it itself.
      // (The producers it looked through were ready tasks: one it looked
      // through that changed would have asked for a new walk.)
      if (static_cast<std::uint16_t>(job_->pProcs[consumer.wProcess].type) == ttNull) return false;
      flags_[n] |= kLeaf;
      Activate(consumer.wProcess, n);
    }
  }
  return true;
}

cReadyList::Look cReadyList::LookAt(std::uint16_t process, std::uint32_t index) const {
  const Job& job = *job_;
  const Job::sProcInfo& proc = job.pProcs[process];
  const VL_Input* inputs = &proc.pInputs[std::size_t{index - proc.minIndex} * proc.ins];
  bool ready = true;
  for (std::uint32_t k = 0; k < proc.ins; ++k) {
    const VL_Input& in = inputs[k];
    if (!in.bValid) continue;
    const _OutputState os = job._outputState(in.wProcess, in.wOutput, in.lIndex);
    if (os == osAvailable || os == osPending) continue;
    ready = false;
    if (os == osInvalid) return Look::kNewShape;  // the walk would error the task
    const _TaskState state = job._taskState(in.wProcess, in.lIndex);
    if (state == tsErrored || state == tsAssigned) continue;
    if (state == tsDone) return Look::kNewShape;  // the walk would queue it again
    // A waiting producer: the walk looks at it as it did, since a task that
    // became waiting is met again where it was met before (or asks for a
    // new walk), and so does a waiting task whose outputs changed.
  }
  return ready ? Look::kReady : Look::kWaits;
}
