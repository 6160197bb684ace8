#pragma once
// The figures of a farm run, from the agents' packet traces (vlnode
// --trace): a task ends when its agent sends its result (message 28, or 23
// when it has nothing to write) and starts when its agent takes it from
// NAME.IN (message 14 or 15). Times are the system's monotonic clock.
#include <cstdint>
#include <string>
#include <vector>

struct FarmFigures {
  std::uint64_t tasks = 0;      // tasks that ended inside the window
  double seconds = 0;           // the window's length
  // From a task's end to the same agent's next task start, for the tasks
  // that ended inside the window and whose next task started before the
  // traces were read; in ms.
  double gapMedianMs = 0, gapP99Ms = 0;
  // From a task's start to its end, for the tasks that ended inside the
  // window; in ms.
  double taskMedianMs = 0;
};

// Adds the trace file `path` of one agent to the figures of the window
// [fromUs, toUs).
class FarmTally {
 public:
  FarmTally(std::uint64_t fromUs, std::uint64_t toUs) : fromUs_(fromUs), toUs_(toUs) {}
  void AddTrace(const std::string& path);
  FarmFigures Figures() const;

 private:
  std::uint64_t fromUs_, toUs_;
  std::uint64_t tasks_ = 0;
  std::vector<double> gapsMs_, tasksMs_;
};

// True once the trace file `path` shows a task started.
bool TraceShowsTask(const std::string& path);
