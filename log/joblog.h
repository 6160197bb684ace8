#pragma once
// The job's event log: one text line per task event (assigned, completed,
// ended without completion) in the job's directory, named after the job with
// the extension LOG. cJobLog appends records, cLogRead reads them back. Also
// the packed date and time words of DOS directory entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sharedfile.h"

class Job;

// The log path of the job `name`: shared directory + name + "/" + name + ".LOG",
// resolved as JobPath resolves it. 0, or the errno of JobPath (ELOOP for a
// symbolic link on the way), with `path` naming the log all the same.
int JobLogPath(const char* name, std::string& path);

class cJobLog {
 public:
  cJobLog() = default;
  cJobLog(const cJobLog&) = delete;
  cJobLog& operator=(const cJobLog&) = delete;
  ~cJobLog() { CloseLogFile(); }

  // Takes the job's name and creates the log file if it does not exist.
  // 1 on success, 0 when the file could not be opened (reported, 256).
  int Init(const char* const name);
  // Opens the log for appending; 0 (reported, 256) when it can't be opened.
  int OpenLogFile();
  // Closes the log if it is open.
  void CloseLogFile();
  // Appends one record: event letter, frame, process, node name, value (CPU
  // seconds for 'C', the error code for 'E', 0 for 'A'), stamped with the
  // local date and time. A failure to open has been reported; the event is
  // then not recorded. When the file's last line is torn (no line end, as a
  // crash mid-write leaves it), the record starts on a fresh line.
  void LogTaskEvent(const char event, const long frameIndex, const int process,
                    const char* const node, const unsigned long value);
  // Writes the formatted log of `job` from this log (its body lives with the
  // formatted log). `path` (room for `length` characters, may be null)
  // receives the file's path; `show` nonzero writes the temporary log.
  void SaveLog(Job* job, char* path, const int length, const int show);

  std::int16_t hFile = 0;  // 1 while the log is open, else 0
  char szName[9] = {};     // the job's name
  char cFilter = ' ';      // the event letter the next formatted log shows, ' ' all

 private:
  platform::SharedFile file;  // the log, while open
  std::uint64_t lEnd = 0;     // where the next record goes
};

// Reads a job's event log record by record. The whole file is read when the
// reader is made; NextEntry then parses one line at a time.
class cLogRead {
 public:
  // Opens the log of the job `name`; a failure is reported (257) and the
  // reader then sees an empty log.
  explicit cLogRead(const char* const name);
  cLogRead(const cLogRead&) = delete;
  cLogRead& operator=(const cLogRead&) = delete;

  // Reads the next line (at most 127 characters; a longer line is read as
  // several). 1 when it is a complete record (its fields are then set), 0 at
  // the end of the log or for a line that is not a record; such a line is
  // reported (290) with its first 64 characters.
  int NextEntry();
  // True when no line is left (or the log could not be opened).
  bool AtEnd() const { return !bOpen || nPos >= sData.size(); }
  bool IsOpen() const { return bOpen; }

  std::int16_t bValid = 0;  // the last line read was a complete record
  char cEvent = 0;
  char szNode[15] = {};     // a longer name in the file is cut to 14 characters
  std::uint32_t lFrame = 0;
  std::int16_t nProcess = 0;
  std::int16_t nYear = 0, nMonth = 0, nDay = 0;
  std::int16_t nHour = 0, nMinute = 0, nSecond = 0;
  std::uint32_t lValue = 0;

 private:
  bool bOpen = false;
  std::string sData;
  std::size_t nPos = 0;
};

// Packed DOS time word: hour in bits 15-11, minute in 10-5, second / 2 in 4-0.
void WordToTime(const unsigned short word, int& hour, int& minute, int& second);
// Packed DOS date word: year - 1980 in bits 15-9, month in 8-5, day in 4-0.
void WordToDate(const unsigned short word, int& year, int& month, int& day);
unsigned short DateToWord(const int year, const int month, const int day);
