#pragma once
// The restart: the jobs of the job list are loaded again and each job's
// event log is replayed onto its task states, so completed tasks stay
// completed (their CPU time counts again), errored tasks stay errored and
// tasks that were out on nodes go back into the queue.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/frameproc.h"
#include "base/listset.h"

class Job;
class cLogRead;

// The task sets of a replay, each element a task (process and frame) with the
// value of the record that put it there and the node's name.
struct TaskSets {
  cListSet<cFrameProc> done;      // last event a completion; value: CPU seconds
  cListSet<cFrameProc> assigned;  // last event an assignment; value: 7
  cListSet<cFrameProc> errored;   // last event an end without completion; value: the code
  // Per task (RetryKey) with errors a retry may mend since it was last
  // queued: how many, and the node of the last.
  struct Failures {
    std::uint16_t count = 0;
    std::string node;
  };
  std::unordered_map<std::uint64_t, Failures> failures;

  // Sorts the records of `reader` into the sets. An assignment takes the task
  // out of done and errored; a completion or an end moves it out of assigned
  // and counts only for a task that is out; a task once in a set is never
  // replaced there; other letters are ignored. The errors of a task are
  // counted as the retries count them: an error a retry may mend adds one,
  // and the count starts again when it errors the task (the (N+1)-th with
  // WinApp::wRetries N), at another error that errors it, and at a
  // completion.
  void Replay(cLogRead& reader);
  // The count of `e`'s task, and the node of its last error.
  Failures FailuresOf(const cFrameProc& e) const;

 private:
  void CountFailure(const cFrameProc& r);
};

// Loads the job list and replays every job's log, with a progress message.
// RecordJobList writes nothing while it runs. Always 1.
int RestartProcessing();

// Adds the job of every name in the job list, in order. 1 when it ran to the
// end, 0 when the list can't be read or the operator cancelled.
int LoadJobList();

// Replays the event log of `job` onto its task states and CPU time. 1 when
// the log was read, 0 when it can't be opened (the job keeps its states).
int ReadJobLog(Job* job);

// The job name a line of the job list holds: the text before the first
// blank, control character, DEL or byte from 0x80 up (empty for none).
std::string JobListName(const std::string& line);
