#pragma once
// The changes of a job's task and output states, in the order they were
// made, so that a reader that saw the job at one point can catch up with
// what changed since instead of looking at every task again.
//
// Each change has a number (the count of changes before it). The journal
// keeps a bounded tail of them; a reader that fell behind its start, or that
// saw the job before its graph was replaced, must look at the whole job.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "job/jobstate.h"
#include "job/task.h"

class cStateJournal {
 public:
  struct Change {
    Task task;
    _TaskState was;  // the task's state before this change
    bool output;     // an output of the task changed, not its state
  };

  // The number the next change gets.
  std::uint64_t End() const { return end_; }
  // The number of the oldest change still kept; a reader that saw the job
  // before it cannot catch up.
  std::uint64_t Start() const { return end_ - changes_.size(); }
  // The changes from number `from` (Start() <= from <= End()) on.
  std::span<const Change> Since(std::uint64_t from) const {
    return std::span<const Change>(changes_).subspan(static_cast<std::size_t>(from - Start()));
  }

  // A task's state changed from `was`, or with `output` one of its outputs
  // did (the task's state is then `was`).
  void Add(const Task& task, _TaskState was, bool output) {
    // The older half goes: a reader that is behind by more looks at the
    // whole job.
    if (changes_.size() >= limit_) changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(limit_ / 2));
    changes_.push_back(Change{task, was, output});
    ++end_;
  }
  // The job's graph is new: every reader looks at the whole job. `tasks`
  // sets how many changes are kept, an eighth of them (catching up on a
  // change costs several times looking at one task).
  void Restart(std::size_t tasks) {
    changes_.clear();
    ++end_;
    limit_ = tasks / 8 < kMinLimit ? kMinLimit : tasks / 8;
  }

 private:
  static constexpr std::size_t kMinLimit = 1024;
  std::vector<Change> changes_;
  std::uint64_t end_ = 0;
  std::size_t limit_ = kMinLimit;
};
