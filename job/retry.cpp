// The retries of tasks that failed on their nodes, and the nodes barred
// from a job after too many errors in a row.
#include <algorithm>

#include "base/namekey.h"
#include "foundation/globals.h"
#include "foundation/usererror.h"
#include "job/job.h"
#include "job/retry.h"

// Gives the code the job goes on with: tecUserCancel, which requeues the task, in place of an
// error to be retried. Requeue codes and results for a task that isn't assigned pass through and
// touch no record.
unsigned short Job::_retryResult(const Task& task, unsigned short code, const char* node) {
  if (IsRequeueCode(code) || _taskState(task.wProcess, task.lIndex) != tsAssigned) return code;
  if (!IsRetriedError(code)) {
    retries_.erase(RetryKey(task));  // errored at once; a requeue starts the count again
    return code;
  }
  // Counted before the retry is decided, so the error that ends the task counts against the node
  // too.
  _countForNode(node, true);
  const auto found = retries_.find(RetryKey(task));
  const std::uint16_t failures = found == retries_.end() ? 1 : static_cast<std::uint16_t>(found->second.failures + 1);
  if (!IsRetried(code, failures)) {
    // Errored: a requeue by the operator starts its count again.
    if (found != retries_.end()) retries_.erase(found);
    return code;
  }
  sRetry& retry = retries_[RetryKey(task)];
  retry.failures = failures;
  const std::uint64_t key = FoldedNameKey(node);
  // Each node is kept once, however often the task failed there; ErroredOn searches this list.
  if (std::find(retry.nodes.begin(), retry.nodes.end(), key) == retry.nodes.end()) retry.nodes.push_back(key);
  return tecUserCancel;
}

// A success drops the node's count, so only errors in a row add up, but it doesn't lift a bar
// already set.
void Job::_countForNode(const char* node, bool failed) {
  const std::uint64_t key = FoldedNameKey(node);
  if (!failed) {
    nodeErrors_.erase(key);
    return;
  }
  const std::uint16_t limit = WinApp::wNodeFailLimit;
  std::uint16_t& inRow = nodeErrors_[key];
  // Held at the top value, as wrapping to 0 would start the row again.
  if (inRow < 0xFFFF) ++inRow;
  // A limit of 0 bars no node. With a limit of 3 the third error in a row bars and reports, and
  // the fourth returns here because the node is barred already.
  if (limit == 0 || inRow < limit || NodeBarred(key)) return;
  barredNodes_.push_back(key);
  UserError(308, node, static_cast<unsigned>(inRow), szName);
}

bool Job::NodeBarred(std::uint64_t nodeKey) const {
  return std::find(barredNodes_.begin(), barredNodes_.end(), nodeKey) != barredNodes_.end();
}

bool Job::ErroredOn(const Task& task, std::uint64_t nodeKey) const {
  const auto found = retries_.find(RetryKey(task));
  return found != retries_.end() &&
         std::find(found->second.nodes.begin(), found->second.nodes.end(), nodeKey) != found->second.nodes.end();
}

std::uint16_t Job::Failures(const Task& task) const {
  const auto found = retries_.find(RetryKey(task));
  return found == retries_.end() ? 0 : found->second.failures;
}

void Job::ReplayFailures(const Task& task, std::uint16_t failures, const char* node) {
  if (failures == 0) return;
  sRetry& retry = retries_[RetryKey(task)];
  retry.failures = failures;
  // Only the one node given is known here, so it replaces whatever list the record had.
  retry.nodes.assign(1, FoldedNameKey(node));
}

void Job::ReplayError(const Task& task, unsigned short code, std::uint16_t failures, const char* node) {
  // With wRetries at 2, a retried kind of error replays as a requeue for failures 1 and 2, and as
  // the error itself for 3.
  const bool retried = IsRetried(code, failures);
  if (retried || IsRequeueCode(code)) ReplayFailures(task, failures, node);
  ReplayResult(task, retried ? static_cast<unsigned short>(tecUserCancel) : code, 0);
}
