#pragma once
// The kept formatted logs of finished jobs, as Completed Jobs lists them:
// every NAME.NNN of the logs directory, newest first.
#include <cstdint>
#include <string>
#include <vector>

struct CompletedLog {
  std::string file;         // the file name with its extension, as spelt on disk
  std::uint16_t wDate = 0;  // packed date of its last change
  std::uint16_t wTime = 0;  // packed time of its last change
  std::int64_t modifiedNs = 0;  // its last change in nanoseconds since the epoch
};

// The kept formatted logs in `dir` (see KeptLogNumber), newest first by
// their packed date and time; logs of the same date and time in the order of
// their names. Nothing when `dir` is missing or can't be read.
std::vector<CompletedLog> ListCompletedLogs(const std::string& dir);

// The date and the time of the log's last change, by the regional settings.
std::string CompletedLogDate(const CompletedLog& log);
std::string CompletedLogTime(const CompletedLog& log);
// The row of the list: " NAME\tDATE TIME\t", the name whole however long.
std::string CompletedLogRowText(const CompletedLog& log);

// Deletes the listed `log` from `dir` only while it is still the file that
// was listed: a regular file of that name with the same last change. A log
// aged out since, or a new log that took its name, is left alone. 0 when it
// was deleted, -1 when it was left alone, else the errno of the deletion.
int DeleteCompletedLog(const std::string& dir, const CompletedLog& log);

// The operator's commands on the chosen rows, in the order given.
// Opens each log with the configured editor, one editor per log.
void ShowCompletedLogs(const std::string& dir, const std::vector<CompletedLog>& chosen);
// Asks "Delete job log file NAME?" for each log through AskMultiple (Yes to
// All offered when more than one is chosen): No goes on with the next,
// Cancel stops. Each log answered Yes is deleted by DeleteCompletedLog; a
// deletion that fails is reported (268).
void DeleteCompletedLogs(const std::string& dir, const std::vector<CompletedLog>& chosen);
