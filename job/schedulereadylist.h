#pragma once
// One job's ready tasks as the scheduler's walk found them, kept from step
// to step and brought up to date from the job's journal of state changes.
//
// The walk numbers every task it examines in the order it first meets it
// and files each under its required node and type slot in that order; the
// ready ones are the members of their queue's active set. Order within a
// rank class is the order of the walk: the first ready task met wins.
//
// Most changes leave the shape of the walk alone: a ready task handed out
// or back, a task under way that ends and makes its waiting consumers
// ready, an error of a task under way, an errored task queued again while
// its inputs are there. Such a change only adds or takes a ready task at
// the place the walk met it (a task under way or errored is met where the
// walk passed it by). Any other change (a task the
// walk looked through changing, a task it never met becoming waiting, an
// output vanishing under a waiting consumer) asks for a new walk.
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "job/scheduleactive.h"
#include "job/task.h"

class Job;

class cReadyList {
 public:
  // The task types that have a queue of their own, and one for the rest.
  enum Slot : int { slNetToVtr, slNetToDisk, slVtrToNet, slDiskToNet, slMovie, slRender, slOther, kSlots };
  struct Candidate {
    Task task;
    std::uint32_t order;  // place in the walk within its job
    std::uint16_t type;
  };
  // Tasks of one type slot and required node in the order of the walk; the
  // ready ones are `active`.
  struct Queue {
    std::vector<Candidate> items;
    cActiveSet active;
  };
  using Queues = std::array<Queue, kSlots>;

  static Slot SlotOfType(std::uint16_t type);

  // The job the list was last walked or brought up to date for.
  Job& job() const { return *job_; }
  // The queues of tasks requiring the node with name key `reqNodeKey` (0:
  // any node), or null when there are none.
  Queues* QueuesFor(std::uint64_t reqNodeKey);
  // Whether any task is ready.
  bool Any() const { return ready_ != 0; }

  // The walk fills the list: BeginWalk forgets everything, Examined numbers
  // a task the walk examines, Passed one under way or errored that it would
  // have examined there were it waiting, Ready says an examined task is
  // ready (and not a null task), EndWalk says whether the walk changed no
  // state (else the next look walks again).
  void BeginWalk(Job& job);
  void Examined(std::uint16_t process, std::uint32_t index);
  void Passed(std::uint16_t process, std::uint32_t index);
  void Ready(std::uint16_t process, std::uint32_t index);
  void EndWalk(bool clean);

  // Brings the list up to the present states of `job` from its journal.
  // False when that takes a new walk.
  bool CatchUp(Job& job);

 private:
  // Per task, what the walk found and what the catching up is doing.
  enum : std::uint8_t {
    kExamined = 1,       // the walk examined or passed it
    kLeaf = 2,           // and found it ready or passed it: it looks at no producer
    kOutputsMoved = 4,   // one of its outputs changed since the walk
    kInBatch = 8,        // in the changes being caught up on
    kBatchOutputs = 16,  // and one of its outputs changed among them
  };
  // What a waiting task's examination would find now.
  enum class Look { kReady, kWaits, kNewShape };

  std::size_t Number(std::uint16_t process, std::uint32_t index) const { return base_[process] + index; }
  // Makes the task numbered `task` of `process` ready, or not.
  void Activate(std::uint16_t process, std::size_t task);
  void Deactivate(std::uint16_t process, std::size_t task);
  // The examination of (process, index) with the present states: ready,
  // waiting for producers, or in need of a new walk (it would change a
  // state).
  Look LookAt(std::uint16_t process, std::uint32_t index) const;
  // Takes in the change of one task of the batch; false when it takes a new walk.
  bool Apply(const Task& task);
  // Takes in what the changes of `producer` mean for its examined consumers.
  bool ApplyToConsumers(const Task& producer);

  Job* job_ = nullptr;
  std::uint64_t seen_ = 0;  // the journal's end when the list was last current
  bool walkAgain_ = true;
  std::uint32_t nextOrder_ = 0;
  std::size_t ready_ = 0;
  std::unordered_map<std::uint64_t, Queues> queues_;  // by required node key
  std::vector<Queue*> processQueue_;                  // per process; null: none
  std::vector<std::size_t> base_;                     // per process: first number - minIndex
  std::vector<std::uint32_t> order_;                  // per task
  std::vector<std::uint32_t> place_;                  // per task: in its queue
  std::vector<std::uint8_t> flags_;                   // per task
  std::vector<std::uint8_t> was_;                     // per task in the batch: its state before
  std::vector<Task> batch_;
};
