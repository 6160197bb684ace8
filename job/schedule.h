#pragma once
// Task selection: the best candidate of one search, and the rank classes of
// task types.
//
// One search offers a node every ready task of every job, in job order and,
// within a job, in the depth-first order of its goal tasks and their inputs;
// the best candidate is replaced only when Job::_isBestTask says so. The
// examination itself never depends on the node, so the scheduler walks the
// jobs once, records the ready tasks by rank class and required node
// (job/schedulecandidates.h), and answers every later node of the same step
// from that record for as long as the walk changed no task state. A walk
// that did change states (an error it found, a null task it completed) may
// find more on the next walk, so the next node's search walks again.
#include <cstdint>

#include "job/task.h"

class Job;

// The best candidate so far; valid within one JobContainer::FindTask.
extern Task BestTask;
extern std::uint16_t BestTaskType;  // low 16 bits of its type; 0: none yet
extern std::uint16_t BestTaskVM;    // minVM of its job, MB
extern Job* BestJob;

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
