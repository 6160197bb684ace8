#pragma once
// Which of the codes a node gives a task back with are errors that running
// the task again may mend.
#include <cstdint>

#include "foundation/globals.h"
#include "job/task.h"
#include "node/netpacket.h"

// True for a failure of the task on its node: every code but 0 (done), 2
// (the node can't do such a task), 7 and 24 (queued again anyway), and the
// master's own 9 and 20 (a crashed node restarted, the operator's abort),
// which end the task as errored at once.
constexpr bool IsRetriedError(unsigned short code) {
  switch (code) {
    case tecDone:
    case tecLacksCapabilities:
    case tecUserCancel:
    case tecRestartedCrashedNode:
    case tecGeneralTaskError:
    case tecRenderOutOfMemory:
      return false;
    default:
      return true;
  }
}

// True for a code that puts a task back to waiting whatever the retries say.
constexpr bool IsRequeueCode(unsigned short code) {
  return code == tecLacksCapabilities || code == tecUserCancel || code == tecRenderOutOfMemory;
}

// Whether an error of `code` that is the task's `failures`-th in a row
// (this one counted) is retried rather than ending the task as errored.
inline bool IsRetried(unsigned short code, unsigned failures) {
  return IsRetriedError(code) && failures >= 1 && failures <= WinApp::wRetries;
}

// The key of a task in the retry records of its job.
inline std::uint64_t RetryKey(const Task& task) {
  return (std::uint64_t{task.wProcess} << 32) | task.lIndex;
}
