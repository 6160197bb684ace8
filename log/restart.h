#pragma once
// The restart: the jobs of the job list are loaded again and each job's
// event log is replayed onto its task states, so completed tasks stay
// completed (their CPU time counts again), errored tasks stay errored and
// tasks that were out on nodes go back into the queue.
#include <string>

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

  // Sorts the records of `reader` into the sets. An assignment takes the task
  // out of done and errored; a completion or an end moves it out of assigned
  // and counts only for a task that is out; a task once in a set is never
  // replaced there; other letters are ignored.
  void Replay(cLogRead& reader);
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
