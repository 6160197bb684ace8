#pragma once
// The job list JOBLIST.TXT in the shared directory: a count line and the
// name of every job in the container's order, so that a restarted master
// resumes its jobs.
#include <cstdint>
#include <string>

// Set while the restart re-adds the listed jobs; RecordJobList then writes
// nothing, so the list being read is not rewritten under it.
extern std::int16_t bRestarting;

// The job list's path: shared directory + "JOBLIST.TXT".
std::string JobListPath();

// Rewrites the job list from Jobs. The new list is written beside the old one
// and renamed over it, so a crash leaves one whole list. A failure to write
// is not reported; the previous list then stays.
void RecordJobList();
