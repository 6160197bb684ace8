#include "log/joblog.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "foundation/usererror.h"
#include "job/jobdirpath.h"
#include "job/jobpaths.h"
#include "log/recordline.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kMaxLine = 127;    // longest line read at once
constexpr std::size_t kReportedLine = 64;  // a bad line is shown up to this

}  // namespace

namespace {

std::string LogFileName(const char* name) { return std::string(name) + ".LOG"; }

}  // namespace

int JobLogPath(const char* name, std::string& path) {
  return JobPath(name, LogFileName(name ? name : ""), path);
}

// ---------------------------------------------------------------- writing

int cJobLog::Init(const char* const name) {
  std::strncpy(szName, name ? name : "", 8);
  szName[8] = '\0';
  const int opened = OpenLogFile();
  CloseLogFile();
  return opened;
}

int cJobLog::OpenLogFile() {
  CloseLogFile();
  // A symbolic link on the way is not followed: the log is not written.
  std::string path;
  int err = JobLogPath(szName, path);
  if (!err) err = file.Open(path, platform::SharedFile::Mode::ReadWrite);
  if (err == ENOENT) err = file.Create(path, platform::SharedFile::Mode::ReadWrite);
  if (err) {
    UserError(256, err, platform::ErrorText(err), path);
    return 0;
  }
  const long long size = file.Size();
  lEnd = size > 0 ? static_cast<decltype(lEnd)>(size) : 0;
  hFile = 1;
  return 1;
}

void cJobLog::CloseLogFile() {
  if (hFile) file.Close();
  hFile = 0;
}

void cJobLog::LogTaskEvent(const char event, const long frameIndex, const int process,
                           const char* const node, const unsigned long value) {
  // The log stays open from one record to the next: only the master writes
  // it, so the end and its last line are known once it is open.
  const bool wasOpen = hFile != 0;
  if (!wasOpen && !OpenLogFile()) return;
  std::string record;
  // A torn last line (a crash in the middle of a write) is closed first, so
  // it never swallows this record.
  char last = '\n';
  if (!wasOpen && lEnd > 0 && file.ReadAt(lEnd - 1, &last, 1) == 1 && last != '\n') record = "\r\n";
  const platform::LocalTime now = platform::LocalNow();
  char line[160];
  std::snprintf(line, sizeof line, "%c %" PRIu32 " %d %s %d %d %d %d %d %d %" PRIu32 "\r\n", event,
                static_cast<std::uint32_t>(frameIndex), static_cast<std::int16_t>(process),
                node ? node : "", now.year, now.month, now.day, now.hour, now.minute, now.second,
                static_cast<std::uint32_t>(value));
  record += line;
  // One write, done before the record's step goes on, so what is logged is on
  // disk as before. After a short or failed write the log is opened afresh,
  // and its end and last line looked at again, for the next record.
  if (file.WriteAt(lEnd, record.data(), record.size()) == static_cast<long>(record.size())) {
    lEnd += record.size();
  } else {
    CloseLogFile();
  }
}

// ---------------------------------------------------------------- reading

cLogRead::cLogRead(const char* const name) {
  std::string path;
  int err = JobLogPath(name ? name : "", path);
  if (!err) err = platform::ReadWholeFile(path, sData);
  if (err) {
    UserError(257, err, platform::ErrorText(err), path);
    sData.clear();
    return;
  }
  bOpen = true;
}

int cLogRead::NextEntry() {
  bValid = 0;
  if (AtEnd()) return 0;
  // One line, or its first kMaxLine characters when it is longer.
  std::size_t end = sData.find('\n', nPos);
  end = end == std::string::npos ? sData.size() : end + 1;
  if (end - nPos > kMaxLine) end = nPos + kMaxLine;
  const std::string_view line(sData.data() + nPos, end - nPos);
  nPos = end;

  RecordFields f;
  char node[kMaxLine + 1] = {};
  // The lines the master wrote are read by hand; the scanner reads the rest.
  if (ReadWrittenRecord(line, f)) {
    f.node.copy(node, kMaxLine);
  } else {
    std::string text(line);
    f.event = cEvent;  // a line the scanner can't even start on leaves the letter
    const int fields = std::sscanf(text.c_str(), "%c %lu %d %127s %d %d %d %d %d %d %lu", &f.event, &f.frame,
                                   &f.process, node, &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second,
                                   &f.value);
    if (fields != 11) {
      cEvent = f.event;  // the scanner sets it even for a line that is no record
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (text.size() > kReportedLine) text.resize(kReportedLine);
      UserError(290, text);
      return 0;
    }
  }
  cEvent = f.event;
  std::strncpy(szNode, node, sizeof szNode - 1);
  szNode[sizeof szNode - 1] = '\0';
  lFrame = static_cast<std::uint32_t>(f.frame);
  nProcess = static_cast<std::int16_t>(f.process);
  nYear = static_cast<std::int16_t>(f.year);
  nMonth = static_cast<std::int16_t>(f.month);
  nDay = static_cast<std::int16_t>(f.day);
  nHour = static_cast<std::int16_t>(f.hour);
  nMinute = static_cast<std::int16_t>(f.minute);
  nSecond = static_cast<std::int16_t>(f.second);
  lValue = static_cast<std::uint32_t>(f.value);
  bValid = 1;
  return 1;
}

// ---------------------------------------------------------------- date words

void WordToTime(const unsigned short word, int& hour, int& minute, int& second) {
  hour = (word >> 11) & 0x1F;
  minute = (word >> 5) & 0x3F;
  second = (word & 0x1F) * 2;
}

void WordToDate(const unsigned short word, int& year, int& month, int& day) {
  year = ((word >> 9) & 0x7F) + 1980;
  month = (word >> 5) & 0x0F;
  day = word & 0x1F;
}

unsigned short DateToWord(const int year, const int month, const int day) {
  return static_cast<unsigned short>((((year - 1980) & 0x7F) << 9) | ((month & 0x0F) << 5) |
                                     (day & 0x1F));
}
