#include "log/savelog.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include <fmt/printf.h>

#include "base/dosname.h"
#include "base/hashindex.h"
#include "base/namekey.h"
#include "foundation/globals.h"
#include "foundation/shareddir.h"
#include "job/job.h"
#include "job/jobdirpath.h"
#include "job/jobpaths.h"
#include "job/retry.h"
#include "log/joblog.h"
#include "log/savelogrows.h"
#include "node/netpacket.h"
#include "platform/clock.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/strings.h"

using platform::TableText;

namespace {

// Longest error text shown after the code.
constexpr std::size_t kErrorTextLength = 63;
// The first year a date word can hold.
constexpr int kFirstDateYear = 1980;

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The decimal number `digits` stands for, saturated at 1000 (every number
// from 999 on starts the numbering again).
int SequenceOf(const std::string& digits) {
  int n = 0;
  for (char c : digits) {
    n = n * 10 + (c - '0');
    if (n >= 1000) return 1000;
  }
  return n;
}

// One line of the render summary: a node's completed Render frames.
struct SummaryEntry {
  std::uint64_t cpu = 0;
  std::uint32_t frames = 0;
  char name[9] = {};
};

// The render summary's entries in the order their nodes first completed a
// counted task, found by node name (its first 8 characters, without regard
// to case).
class SummaryTable {
 public:
  // The entry of `node`, made at the end when the node has none yet.
  SummaryEntry& EntryOf(const char* node) {
    const auto [index, added] = byName_.Insert(FoldedNameKey(node), entries_.size());
    if (!added) return entries_[*index];
    SummaryEntry& entry = entries_.emplace_back();
    std::memcpy(entry.name, node, strnlen(node, sizeof entry.name - 1));
    return entry;
  }
  const std::vector<SummaryEntry>& Entries() const { return entries_; }

 private:
  std::vector<SummaryEntry> entries_;
  tHashIndex<std::uint64_t, std::size_t> byName_;
};

// The render summary of `table` for a job of `total` Render tasks, or
// nothing when no node completed a counted task.
std::string RenderSummary(const std::vector<SummaryEntry>& table, std::uint32_t total) {
  if (table.empty()) return {};
  std::string text = TableText(198);
  for (const SummaryEntry& entry : table) {
    // Widened, so that a long job's product can't wrap.
    const std::uint64_t benchmark = (total * entry.cpu + entry.frames / 2) / entry.frames;
    text += TableText(199, entry.name, static_cast<long>(entry.frames), FormatHMS(entry.cpu),
                 FormatHMS(benchmark));
  }
  return text + TableText(200);
}

// An errored task and the code of its last error.
struct ErroredTask {
  std::uint16_t process = 0;
  std::uint32_t frame = 0;
  std::uint32_t code = 0;
};

// The errored tasks in the order of their first error, each with the code
// of its last.
class ErrorList {
 public:
  void Add(std::uint16_t process, std::uint32_t frame, std::uint32_t code) {
    const auto [index, added] = byTask_.Insert(RetryKey(Task{process, frame}), tasks_.size());
    if (added) tasks_.push_back({process, frame, code});
    else tasks_[*index].code = code;
  }
  const std::vector<ErroredTask>& Tasks() const { return tasks_; }

 private:
  std::vector<ErroredTask> tasks_;
  tHashIndex<std::uint64_t, std::size_t> byTask_;
};

// For each task of `errors` that is errored and has a task log in the job
// directory, its error and the log the node kept; nothing when none has.
std::string TaskLogs(const Job& job, const std::vector<ErroredTask>& errors) {
  std::string text;
  for (const ErroredTask& e : errors) {
    if (job._taskState(e.process, e.frame) != tsErrored) continue;
    std::string path, log;
    // The log's path is found without following a link out of the job directory.
    if (JobPath(job.szName, std::string(kTaskLogDir) + "/" + TaskLogFileName(e.process, e.frame), path) != 0 ||
        platform::ReadWholeFile(path, log) != 0)
      continue;
    text += TableText(318, static_cast<unsigned long>(e.frame), job.GetTaskDescription(e.process),
                      static_cast<long>(e.code), TaskErrorText(e.code));
    text += log;
  }
  return text.empty() ? text : TableText(317) + text;
}

// The whole formatted log of `job` in DOS text, showing the events `filter`
// (' ' all). The errors ('E') end with the task logs of the errored tasks.
std::string FormattedLog(const Job& job, char filter) {
  std::string text;
  AppendDosText(text, TableText(197, job.szName, job.SubmittedByMessage(), job.TaskList(), job.minVM));
  AppendDosText(text, TableText(184));
  SummaryTable table;
  ErrorList errors;
  LogRowTexts rows;
  const LogRowFormat row;
  cLogRead reader(job.szName);
  while (NextLogRecord(reader)) {
    if (filter != ' ' && reader.cEvent != filter) continue;
    // A requeue is no event for the reader of the log.
    if (reader.cEvent == 'E' && reader.lValue == tecUserCancel) continue;
    const auto process = static_cast<std::uint16_t>(reader.nProcess);
    if (reader.cEvent == 'E' && filter == 'E') errors.Add(process, reader.lFrame, reader.lValue);
    if (reader.cEvent == 'C') {
      const Job::sProcInfo* proc = job._proc(process);
      if (proc && proc->type == ttRender) {
        SummaryEntry& entry = table.EntryOf(reader.szNode);
        entry.cpu += reader.lValue;
        entry.frames += 1;
      }
    }
    row.Append(text, static_cast<long>(reader.lFrame), reader.szNode, rows.Time(reader), rows.Date(reader),
               job.GetTaskDescription(process), rows.Status(reader));
  }
  AppendDosText(text, RenderSummary(table.Entries(), job.Counts()[crRender].lTotal));
  AppendDosText(text, TaskLogs(job, errors.Tasks()));
  return text;
}

}  // namespace

std::string LogsDirectory() { return platform::ResolvePath(SharedDirectory() + "LOGS.DIR"); }

int NextLogRecord(cLogRead& reader) {
  while (!reader.AtEnd())
    if (reader.NextEntry()) return 1;
  return 0;
}

std::string TaskErrorText(std::uint32_t code) {
  switch (code) {
    case tecLacksCapabilities:
    case tecUserCancel:
    case tecRestartedCrashedNode:
      break;
    default:
      if ((code >= tecGeneralLoadError && code <= tecLoadOutOfMemory) ||
          (code >= tecGeneralTaskError && code <= tecVgaResolution))
        break;
      return {};
  }
  const char* text = platform::LoadString(TaskErrorString(code));
  return text ? std::string(text, strnlen(text, kErrorTextLength)) : std::string();
}

std::string FormatHMS(std::uint64_t seconds) {
  const std::uint64_t hours = seconds / 3600;
  return TableText(201, hours, seconds / 60 - 60 * hours, seconds % 60);
}

std::uint16_t LogCutOffDate() {
  if (WinApp::wLogAge < 0) return 0;
  namespace chr = std::chrono;
  const platform::LocalTime now = platform::LocalNow();
  const chr::sys_days today = chr::year_month_day{chr::year{now.year},
                                                  chr::month{static_cast<unsigned>(now.month)},
                                                  chr::day{static_cast<unsigned>(now.day)}};
  const chr::year_month_day then{today - chr::days{WinApp::wLogAge}};
  // A date word can't hold an earlier year; masking it would wrap to a date
  // in the future and age out every log.
  if (static_cast<int>(then.year()) < kFirstDateYear) return 0;
  return DateToWord(static_cast<int>(then.year()), static_cast<int>(static_cast<unsigned>(then.month())),
                    static_cast<int>(static_cast<unsigned>(then.day())));
}

std::string KeptLogNumber(const std::string& fileName) {
  const std::string ext = platform::SplitPath(fileName).ext;
  return ext.size() > 1 && AllDigits(ext.substr(1)) ? ext.substr(1) : std::string();
}

std::string KeptTaskLogs(const std::string& dir, const std::string& logFile) {
  return dir + "/TASKLOGS.DIR/" + logFile;
}

namespace {

// Removes the kept task logs whose formatted log is gone (aged out or
// deleted from Completed Jobs).
void DropOrphanedTaskLogs(const std::string& dir) {
  const std::string taskLogs = dir + "/TASKLOGS.DIR";
  for (const platform::DirEntry& entry : platform::FindFiles(taskLogs + "/*.*", platform::kAttrDirectory)) {
    if (!(entry.attrib & platform::kAttrDirectory) || entry.name == "." || entry.name == "..") continue;
    const auto log = platform::LookUp(dir + "/" + entry.name);
    if (!log || (log->attrib & platform::kAttrDirectory)) platform::RemoveTree(taskLogs + "/" + entry.name);
  }
}

// Moves the job's task logs, if it has any, beside its kept formatted log
// `logFile`, replacing those of an older log of that name.
void KeepTaskLogs(const Job& job, const std::string& dir, const std::string& logFile) {
  std::string from;
  if (JobPath(job.szName, kTaskLogDir, from) != 0 || !platform::IsDirectory(from)) return;
  const std::string to = KeptTaskLogs(dir, logFile);
  platform::MakeDirectory(dir + "/TASKLOGS.DIR");
  platform::RemoveTree(to);
  platform::RenameFile(from, to);
}

}  // namespace

int AgeLogs(const std::string& dir, const char* name, std::uint16_t cutOff) {
  struct DropOrphans {
    const std::string& dir;
    ~DropOrphans() { DropOrphanedTaskLogs(dir); }
  } dropOrphans{dir};
  int highest = -1;
  for (const platform::DirEntry& entry : platform::FindFiles(dir + "/*.*")) {
    const std::string ext = KeptLogNumber(entry.name);
    if (ext.empty() || entry.wDate < cutOff) {
      platform::RemoveFile(dir + "/" + entry.name);
      continue;
    }
    if (platform::SplitPath(entry.name).name == name) {
      const int number = SequenceOf(ext);
      if (number > highest) highest = number;
    }
  }
  return highest < 0 || highest >= 999 ? 0 : highest + 1;
}

void cJobLog::SaveLog(Job* job, char* path, const int length, const int show) {
  const char filter = cFilter;
  cFilter = ' ';
  // The name makes the file's path: it must not lead out of the logs directory.
  if (!job || !IsDosName(job->szName)) return;
  const std::string dir = LogsDirectory();
  const int sequence = AgeLogs(dir, job->szName, LogCutOffDate());
  const std::string ext = show ? std::string("TMP") : fmt::format("{:03d}", sequence);
  if (!platform::IsDirectory(dir) && platform::MakeDirectory(dir) != 0) return;
  const std::string file = dir + "/" + job->szName + "." + ext;
  if (path && length > 0) {
    const std::size_t n = std::min(file.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(path, file.data(), n);
    path[n] = '\0';
  }
  // Written beside the old file and renamed over it, so a reader never sees
  // half a log.
  platform::ReplaceFile(file, FormattedLog(*job, filter));
  if (!show) KeepTaskLogs(*job, dir, platform::SplitPath(file).name + platform::SplitPath(file).ext);
}
