// The read-only views of a job: its type, frame figures, task list, status
// and submitter lines, and the formatted log shown in the editor.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/printf.h>

#include "foundation/globals.h"
#include "foundation/shell.h"
#include "job/job.h"
#include "log/joblog.h"
#include "platform/dirsearch.h"
#include "platform/files.h"

namespace {

// What stands for the parts a cut text leaves out.
constexpr std::string_view kMore = "...";
constexpr std::string_view kSeparator = ", ";

// Joins `parts` with ", ". When the whole text is longer than `room`, the
// longest run of leading parts that fits with ", ..." behind it is kept; a
// room too small even for that gets the text cut at `room`.
std::string JoinParts(const std::vector<std::string>& parts, std::size_t room) {
  std::string whole;
  for (const std::string& part : parts) {
    if (!whole.empty()) whole += kSeparator;
    whole += part;
  }
  if (whole.size() <= room) return whole;
  std::string kept;
  for (const std::string& part : parts) {
    const std::size_t grown = kept.size() + (kept.empty() ? 0 : kSeparator.size()) + part.size();
    if (grown + kSeparator.size() + kMore.size() > room) break;
    if (!kept.empty()) kept += kSeparator;
    kept += part;
  }
  std::string cut = kept;
  if (!cut.empty()) cut += kSeparator;
  cut += kMore;
  return cut.size() <= room ? cut : whole.substr(0, room);
}

// Copies `text` into `buf` (room for `size` characters with the zero), cut.
char* CopyCut(char* buf, std::size_t size, const std::string& text) {
  if (!buf || size == 0) return buf;
  const std::size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return buf;
}

}  // namespace

char Job::GetJobType() const {
  const sProcInfo* goal = _proc(wGoalProcess);
  if (goal && goal->type == ttNetToMovie) return 1;
  const std::uint32_t renders = counts_[crRender].lTotal;
  if (renders > 1) return 0;
  if (renders == 1) return 2;
  return 3;
}

namespace {

// The count row the frame figures describe, or null when there is none.
const Job::sCount* FrameRow(const Job& job) {
  if (job.Counts()[crRender].lTotal > 0) return &job.Counts()[crRender];
  if (job.Counts()[crDiskToNet].lTotal > 0) return &job.Counts()[crDiskToNet];
  return nullptr;
}

}  // namespace

unsigned long Job::GetFramesQueued() const {
  const sCount* row = FrameRow(*this);
  return row ? static_cast<std::uint32_t>(row->lTotal - row->lDone - row->lErrored) : 0;
}

unsigned long Job::GetFramesRendered() const {
  const sCount* row = FrameRow(*this);
  return row ? row->lDone : 0;
}

unsigned long Job::GetPercentDone() const {
  const sCount* row = FrameRow(*this);
  // Widened, so that a job of very many tasks can't wrap the product.
  return row ? static_cast<unsigned long>(std::uint64_t{row->lDone} * 100 / row->lTotal) : 0;
}

const char* Job::GetTaskDescription(unsigned short process) const {
  const sProcInfo* proc = _proc(process);
  switch (proc ? proc->type : ttNull) {
    case ttRender: return "Render";
    case ttVtrToNet: return "VTR-to-Net";
    case ttDiskToNet: return "Disk-to-Net";
    case ttNetToVtr: return "Net-to-VTR";
    case ttNetToDisk: return "Net-to-Disk";
    case ttNetToMovie: return "Net-to-Movie";
    default: return "****";
  }
}

namespace {

// One part of the task list per process the goal needs (null steps left out).
std::vector<std::string> TaskParts(const Job& job) {
  std::vector<std::string> parts;
  for (std::uint16_t p = 0; p < job.wProcesses; ++p) {
    const Job::sProcInfo* proc = job._proc(p);
    if (!proc || proc->nTasks == 0 || proc->type == ttNull) continue;
    std::string part = fmt::sprintf("%ld %s task", static_cast<long>(proc->nTasks),
                                    job.GetTaskDescription(p));
    if (proc->nTasks > 1) part += "s";
    if (proc->reqNode[0]) part += fmt::sprintf(" (%s)", proc->reqNode);
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace

std::string Job::TaskList() const { return JoinParts(TaskParts(*this), std::string::npos); }

char* Job::GetTaskList(char* buf, std::size_t size) const {
  if (!buf || size == 0) return buf;
  return CopyCut(buf, size, JoinParts(TaskParts(*this), size - 1));
}

std::string Job::SubmittedByMessage() const {
  const auto entry = platform::LookUp(JobFilePath());
  // Without the job file there is no time to show.
  if (!entry) return fmt::sprintf("Submitted by %s", szSubmitter);
  int hour = 0, minute = 0, second = 0, year = 0, month = 0, day = 0;
  WordToTime(entry->wTime, hour, minute, second);
  WordToDate(entry->wDate, year, month, day);
  const int shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
  // The year has two digits, as in 07/15/96: counting from 1900 would show
  // 2026 as 126.
  return fmt::sprintf("Submitted by %s at %02d:%02d%s %02d/%02d/%02d", szSubmitter, shown, minute,
                      hour < 12 ? "AM" : "PM", month, day, year % 100);
}

char* Job::GetSubmittedByMessage(char* buf, std::size_t size) const {
  return CopyCut(buf, size, SubmittedByMessage());
}

char* Job::GetStatusMessage(char* buf, std::size_t size) const {
  if (!buf || size == 0) return buf;
  const std::string head = fmt::sprintf("Job %s has ", szName);
  std::string tail;
  if (counts_[crRender].lTotal > 0) tail = fmt::sprintf(" and requires %dMB to render", minVM);
  tail += ".  " + SubmittedByMessage() + ".";
  // The task list gets the room the fixed parts leave, at most its own buffer,
  // so a long list is cut and the submitter line still shows.
  const std::size_t fixed = head.size() + tail.size();
  std::size_t room = size - 1 > fixed ? size - 1 - fixed : 0;
  if (room > kTextBuffer - 1) room = kTextBuffer - 1;
  return CopyCut(buf, size, head + JoinParts(TaskParts(*this), room) + tail);
}

void Job::ShowLog(char filter) {
  Shell& shell = TheShell();
  shell.SetBusy(true);
  std::unique_ptr<ProgressMessage> progress = shell.OpenProgress("Creating a formatted job log ...");
  Log.cFilter = filter;
  // Room for any path of the host, not only 255 characters.
  std::vector<char> path(4096, '\0');
  Log.SaveLog(this, path.data(), static_cast<int>(path.size()), 1);
  // A log that could not be written is not shown. The editor is not waited
  // for, and a failure to start it is not reported.
  if (path[0] && platform::FileExists(path.data())) shell.ShowFile(WinApp::szEditor, path.data());
  progress.reset();
  shell.SetBusy(false);
}
