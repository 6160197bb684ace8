#pragma once
// The job vljob submits: a render process over the frames, an optional
// composite process that blends each frame with its neighbours, and a goal
// process that carries the result off the farm: Net-to-Disk per frame, or one
// Net-to-Movie task consuming every frame.
#include <string>
#include <vector>

#include "job/jobwriter.h"
#include "tools/vljob/submitoptions.h"

// Process numbers of the job's processes.
inline constexpr unsigned kRenderProcess = 0;
inline constexpr unsigned kCompositeProcess = 1;  // only with --composite

// The options' problems that parsing alone can't see (names, ranges, the
// master's limits on a process); empty when the job can be submitted.
std::string CheckSubmission(const SubmitOptions& options);

// The task graph of the job. Composite inputs: input 1 the frame itself,
// input 2 the previous frame (none for the first), input 3 the next frame
// (none for the last).
jobwriter::JobSpec BuildJobSpec(const SubmitOptions& options);

// The command side file's lines, one per process.
std::vector<std::string> BuildCommandLines(const SubmitOptions& options);

// Checks the options and writes the job directory, the job file, the side
// file and, last, the submission notice. Returns an empty text on success,
// else what went wrong; a job directory left half-written is removed.
std::string Submit(const SubmitOptions& options);
