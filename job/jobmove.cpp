/*
 * Finds a job's row by a linear walk, and moves a job by repeated swaps with its neighbour.
 */
#include "job/jobmove.h"

#include <algorithm>

#include "job/jobcont.h"

long RowOf(JobContainer& jobs, const Job* job) {
  for (long row = 0; row < jobs.lCount; ++row)
    if (jobs.GetPtr(row) == job) return row;
  return -1;
}

void MoveJobRow(JobContainer& jobs, long from, long to) {
  if (from < 0 || from >= jobs.lCount) return;
  // A valid from means lCount is at least 1, so the bounds given to clamp are in order.
  to = std::clamp(to, 0L, jobs.lCount - 1);
  const long step = to > from ? 1 : -1;
  for (long row = from; row != to; row += step) jobs.PrioritySwap(jobs.GetPtr(row), jobs.GetPtr(row + step));
}
