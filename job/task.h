#pragma once
// The unit of work handed to a node: one index (frame) of one process of a job.
#include <cstdint>

struct Task {
  std::uint16_t wProcess = 0;  // process number within the job
  std::uint32_t lIndex = 0;    // index (frame) within the process's range
};

inline bool operator==(const Task& a, const Task& b) {
  return a.wProcess == b.wProcess && a.lIndex == b.lIndex;
}
