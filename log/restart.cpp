#include "log/restart.h"

#include <memory>
#include <vector>

#include "base/dosname.h"
#include "foundation/globals.h"
#include "foundation/shell.h"
#include "foundation/usererror.h"
#include "job/jobcont.h"
#include "job/jobpaths.h"
#include "job/retry.h"
#include "log/joblist.h"
#include "log/joblog.h"
#include "log/savelog.h"
#include "node/netpacket.h"
#include "node/nodecont.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace {

// The job list is read in parts of at most this many characters; a longer
// line counts as several.
constexpr std::size_t kListPart = 31;

using TaskSet = cListSet<cFrameProc>;

// Takes `result` for `e`'s task, which took `cpuSeconds`; outputs are freed
// once the whole log is replayed. Returns the task.
Task Finish(Job& job, const cFrameProc& e, unsigned short result, std::uint32_t cpuSeconds) {
  const Task task{e.wProcess, e.lFrame};
  job.ReplayResult(task, result, cpuSeconds);
  return task;
}

// The record just read, as an element of the task sets.
cFrameProc Element(const cLogRead& record) {
  return cFrameProc(static_cast<std::uint16_t>(record.nProcess), record.lFrame, record.lValue,
                    record.szNode);
}

// Moves `r` from `assigned` to `to` when its task is out on a node; a record
// of a task that is not out changes nothing. True when it moved.
bool Settle(TaskSet& assigned, TaskSet& to, const cFrameProc& r) {
  if (!assigned.RemoveItem(r)) return false;
  to.AddItem(r);
  return true;
}

std::uint64_t KeyOf(const cFrameProc& e) { return RetryKey(Task{e.wProcess, e.lFrame}); }

}  // namespace

std::string JobListName(const std::string& line) {
  std::size_t end = 0;
  while (end < line.size()) {
    const auto c = static_cast<unsigned char>(line[end]);
    if (c <= 0x20 || c >= 0x7F) break;
    ++end;
  }
  return line.substr(0, end);
}

void TaskSets::CountFailure(const cFrameProc& r) {
  const auto code = static_cast<unsigned short>(r.lValue & 0xFFFF);
  if (IsRequeueCode(code)) return;
  Failures& f = failures[KeyOf(r)];
  if (IsRetried(code, f.count + 1u)) {
    ++f.count;
    f.node = r.szNode;
  } else {
    failures.erase(KeyOf(r));
  }
}

TaskSets::Failures TaskSets::FailuresOf(const cFrameProc& e) const {
  const auto found = failures.find(KeyOf(e));
  return found == failures.end() ? Failures{} : found->second;
}

void TaskSets::Replay(cLogRead& reader) {
  while (NextLogRecord(reader)) {
    cFrameProc r = Element(reader);
    switch (reader.cEvent) {
      case 'A':
        done.RemoveItem(r);
        errored.RemoveItem(r);
        r.lValue = tecUserCancel;
        assigned.AddItem(r);
        break;
      case 'C':
        if (Settle(assigned, done, r)) failures.erase(KeyOf(r));
        break;
      case 'E':
        if (Settle(assigned, errored, r)) CountFailure(r);
        break;
      default:
        break;
    }
  }
}

int LoadJobList() {
  const std::unique_ptr<ProgressMessage> progress = TheShell().OpenProgress("");
  std::string list;
  if (platform::ReadWholeFile(JobListPath(), list) != 0) return 0;
  int line = 1;
  int reported = 0;  // the last line reported as bad
  for (std::size_t pos = 0; pos < list.size();) {
    // One part: up to the line end (included) or kListPart characters.
    std::size_t end = list.find('\n', pos);
    end = end == std::string::npos ? list.size() : end + 1;
    if (end - pos > kListPart) end = pos + kListPart;
    const std::string name = JobListName(list.substr(pos, end - pos));
    const int partLine = line;
    if (list[end - 1] == '\n') ++line;
    pos = end;
    // A name is taken as a notice's name is: one that can't name a job
    // directory is never made into paths.
    if (!name.empty() && !IsDosName(name.c_str())) {
      if (reported != partLine) UserError(300, name, partLine);
      reported = partLine;
    } else if (!name.empty()) {
      if (progress) progress->PutMessage(platform::TableText(196, name));
      Jobs.ResumeJob(nullptr, name.c_str());  // accepted before, whatever Accept says now
    }
    if (progress && progress->Cancelled()) return 0;
  }
  return 1;
}

int ReadJobLog(Job* job) {
  if (!job) return 0;
  cLogRead reader(job->szName);
  if (!reader.IsOpen()) return 0;
  job->BeginReplay();
  TaskSets sets;
  sets.Replay(reader);
  // The tasks that were out when the master stopped: back to their node if
  // it is there, else into the queue, with a record that says so.
  for (int i = 0; i < sets.assigned.Count(); ++i) {
    const cFrameProc e = sets.assigned[i];
    const TaskSets::Failures failures = sets.FailuresOf(e);
    if (Node* node = Nodes[e.szNode]) {
      Task task{e.wProcess, e.lFrame};
      job->ReplayFailures(task, failures.count, failures.node.c_str());
      job->AssignTask(node, task);
    } else {
      sets.errored.AddItem(e);
      job->Log.LogTaskEvent('E', static_cast<long>(e.lFrame), e.wProcess, e.szNode, tecUserCancel);
    }
  }
  for (int i = 0; i < sets.errored.Count(); ++i) {
    const cFrameProc e = sets.errored[i];
    const TaskSets::Failures failures = sets.FailuresOf(e);
    job->ReplayError(Task{e.wProcess, e.lFrame}, static_cast<unsigned short>(e.lValue & 0xFFFF), failures.count,
                     failures.node.c_str());
  }
  std::vector<Task> done;
  for (int i = 0; i < sets.done.Count(); ++i) {
    const cFrameProc e = sets.done[i];
    done.push_back(Finish(*job, e, tecDone, e.lValue));
  }
  // What the replayed state no longer needs goes now, in one pass: a master
  // stopped after logging a completion but before freeing its outputs left
  // them on the drive.
  job->_freeUnneeded(done);
  return 1;
}

int RestartProcessing() {
  bRestarting = 1;
  LoadJobList();
  {
    const std::unique_ptr<ProgressMessage> progress = TheShell().OpenProgress("");
    for (long i = 0; i < Jobs.lCount; ++i) {
      Job* job = Jobs.GetPtr(i);
      if (!job) break;
      if (progress) progress->PutMessage(std::string("Job: ") + job->szName + "\nScanning log file");
      ReadJobLog(job);
    }
  }
  bRestarting = 0;
  return 1;
}
