#pragma once
// The examination of a job's tasks for the search. It makes the state
// changes of a depth-first walk along every path from every goal task, and
// records each ready task once, but it examines a task again only when that
// can find something new: a task whose last examination changed no state,
// with no state changed since, would repeat it exactly and is skipped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "job/jobstate.h"

class Job;
class cReadyList;

// The walks of one scheduler, one at a time: which tasks a walk found
// clean, and since when. Marks are stamps, so a new walk or a state change
// forgets them all at once; the buffers are kept from walk to walk.
class cTaskWalk {
 public:
  // Whether `job` offers tasks: waiting or processing, not to be removed.
  static bool Offers(const Job& job);
  // Examines the waiting goal tasks of `job`, which offers tasks, fills
  // `list` with the tasks it examines and those it finds ready, and
  // completes its ready null tasks. The list learns whether the walk
  // changed any task state (errors it found, null tasks it completed): a
  // walk that did may find more when it walks again.
  void FindTask(Job& job, cReadyList& list);
  // How many null tasks the walks have completed so far.
  std::uint64_t NullTasksDone() const { return lNullTasksDone; }
  // How many walks over a job there have been so far.
  std::uint64_t Walks() const { return lWalks; }

 private:
  struct Frame {
    std::uint16_t process;
    std::uint32_t index;
    std::uint32_t next;   // the next input to look at; kUnstarted before the first
    std::uint64_t stamp;  // the stamp when the examination began
    bool ready;
  };
  static constexpr std::uint32_t kUnstarted = 0xFFFFFFFFu;

  // Starts a walk over `job`: every mark of an earlier walk is void.
  void Begin(Job& job);
  // Examines (process, index) and, depth-first, the waiting producers of its
  // missing inputs. An input naming no output makes the task errored and
  // ends its examination; a done producer whose output is gone runs again
  // and is examined as a waiting one.
  void Examine(std::uint16_t process, std::uint32_t index);
  // Puts the examination of (process, index) on top of the first `depth`
  // frames of the stack.
  void Push(std::size_t& depth, std::uint16_t process, std::uint32_t index);
  std::uint64_t& Mark(std::uint16_t process, std::uint32_t index);
  void SetState(std::uint16_t process, std::uint32_t index, _TaskState state);
  // Lists a ready task, or completes it when it is a null task.
  void Ready(std::uint16_t process, std::uint32_t index);
  // A task state has changed: every clean mark is void from now on.
  void Changed() {
    ++lStamp;
    ++lChanges;
  }

  Job* job_ = nullptr;                       // the job of the walk under way
  cReadyList* list_ = nullptr;               // where it lists what it finds
  std::vector<std::uint64_t> vMarks;         // per task: stamp when found clean
  std::vector<std::size_t> vBase;            // per process: its first mark - minIndex
  std::vector<Frame> vStack;                 // frames kept from walk to walk
  std::uint64_t lStamp = 0;
  std::uint64_t lChanges = 0;  // task states the walks have changed
  std::uint64_t lNullTasksDone = 0;
  std::uint64_t lWalks = 0;
};
