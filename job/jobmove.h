#pragma once
// Moving a job to another row of the priority order, as a drag in the
// status window does: one neighbour swap (PrioritySwap) per row passed. The
// caller writes the job list afterwards.
class Job;
class JobContainer;

// The row of `job` in `jobs` from 0, or -1 when it is not there.
long RowOf(JobContainer& jobs, const Job* job);

// Moves the job at row `from` to row `to` (held to the rows there are) by
// neighbour swaps; the jobs between move one row towards `from`.
void MoveJobRow(JobContainer& jobs, long from, long to);
