#pragma once
// The best candidate of one search for one node, the rank classes of task
// types, and the comparison that decides whether a later candidate replaces
// the best so far.
#include <cstdint>

#include "job/task.h"

class Job;

// Rank classes of task types (low 16 bits), best first: Net-to-VTR and
// Net-to-Disk, VTR-to-Net and Disk-to-Net, Net-to-Movie, then every other
// type. Render tasks share the last rank with the other types but are kept
// apart, since only they ask for the render bit and memory.
enum CandidateClass : int {
  ccNetOut = 0,
  ccNetIn = 1,
  ccMovie = 2,
  ccRender = 3,
  ccOther = 4,
  kCandidateClasses = 5,
};

CandidateClass ClassOfType(std::uint16_t type);
// The rank of a class: its value, with Render and the other types both 3.
inline int RankOfClass(CandidateClass cls) { return cls == ccOther ? ccRender : cls; }

struct BestCandidate {
  Task BestTask;
  std::uint16_t BestTaskType = 0;  // low 16 bits of its type; 0: none yet
  std::uint16_t BestTaskVM = 0;    // minVM of its job, MB
  Job* BestJob = nullptr;

  // 1 when a candidate of `type` from a job needing `minVM` MB replaces this
  // one for a node with `ram` MB of RAM. The better rank class wins and the
  // first of a class stays, except that with `jobOrder` 0 a node whose RAM
  // is less than half of what the best Render job needs prefers a later
  // Render job needing at least 5 MB less. The sums are 16-bit.
  int _isBestTask(std::uint16_t type, std::uint16_t minVM, std::uint16_t ram, std::int16_t jobOrder) const;
};
