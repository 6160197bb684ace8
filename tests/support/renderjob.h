#pragma once
// The plainest job a test submits: one Render process of `frames` frames,
// the goal itself, needing 16 MB, submitted by ALICE.
#include <cstdint>

#include "job/jobwriter.h"

namespace testing_support {

inline jobwriter::JobSpec RenderJob(std::uint32_t frames) {
  jobwriter::JobSpec job;
  job.minVM = 16;
  job.submitter = "ALICE";
  jobwriter::ProcessSpec render;
  render.last = frames - 1;
  job.processes = {render};
  job.goalLast = frames - 1;
  return job;
}

}  // namespace testing_support
