#pragma once
// The formatted job log: a header describing the job, one row per event of
// its event log and a render summary per node, written into the logs
// directory LOGS.DIR of the shared directory as NAME.000 to NAME.999 (kept)
// or NAME.TMP (to be shown). cJobLog::SaveLog writes it; these are the parts
// other modules share.
#include <cstdint>
#include <string>

class cLogRead;

// The logs directory: shared directory + "LOGS.DIR", spelt as found on disk.
std::string LogsDirectory();

// Reads the next complete record of `reader`, going on past lines that are
// not records (each is reported once, 290), so a torn line costs only
// itself. 1 when a record was read, 0 at the end of the log.
int NextLogRecord(cLogRead& reader);

// The text of task error `code` (string 200 + code), or empty when the code
// has no task error text of its own: the numbers of the other codes hold
// other texts of the table.
std::string TaskErrorText(std::uint32_t code);

// "HH:MM:SS" of a count of seconds; hours above 99 take the digits they need.
std::string FormatHMS(std::uint64_t seconds);

// The date word below which a kept log is too old: today less
// WinApp::wLogAge days, or 0 when ageing is off (negative) or the date lies
// before the first date a date word can hold.
std::uint16_t LogCutOffDate();

// The sequence number of a kept formatted log's file name as its digits (the
// extension), or empty when `fileName` names no kept log: no extension,
// "TMP", or an extension that is not all digits.
std::string KeptLogNumber(const std::string& fileName);

// The task logs kept with the kept formatted log `logFile` ("JOB1.007") of
// the logs directory `dir`: the directory TASKLOGS.DIR/JOB1.007 in it, where
// the removal of a job moves its job directory's TASKLOGS.
std::string KeptTaskLogs(const std::string& dir, const std::string& logFile);

// Deletes from `dir` every file that is not a numbered log (no extension,
// "TMP", any extension that is not all digits) and every numbered log last
// changed before `cutOff`, and the kept task logs of every log that is not
// there any more. Returns the next sequence number of the job
// `name`: one above its highest kept number, 0 when it has none or that is
// 999 or more.
int AgeLogs(const std::string& dir, const char* name, std::uint16_t cutOff);
