/*
 * Lists the kept logs of a directory, formats a row for each, and shows or deletes the chosen
 * ones. A listing is a snapshot: each entry carries the change time its file had when listed, and
 * deletion compares that with the file on disk, so a stale row doesn't remove a newer log of the
 * same name.
 */
#include "log/completedlogs.h"

#include <algorithm>
#include <tuple>

#include "foundation/askmultiple.h"
#include "foundation/globals.h"
#include "foundation/shell.h"
#include "foundation/usererror.h"
#include "log/joblog.h"
#include "log/savelog.h"
#include "platform/datetime.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/filestamp.h"
#include "platform/strings.h"

std::vector<CompletedLog> ListCompletedLogs(const std::string& dir) {
  std::vector<CompletedLog> logs;
  for (const platform::DirEntry& entry : platform::FindFiles(dir + "/*.*"))
    if (!KeptLogNumber(entry.name).empty()) logs.push_back({entry.name, entry.wDate, entry.wTime, entry.modifiedNs});
  std::sort(logs.begin(), logs.end(), [](const CompletedLog& a, const CompletedLog& b) {
    // Date and time are compared with the sides swapped, which puts the newer first; names keep
    // their sides, so they ascend on a tie.
    return std::tie(b.wDate, b.wTime, a.file) < std::tie(a.wDate, a.wTime, b.file);
  });
  return logs;
}

std::string CompletedLogDate(const CompletedLog& log) {
  int year = 0, month = 0, day = 0;
  // For example, 0x5A21 unpacks to 45 + 1980 = 2025, month 1, day 1.
  WordToDate(log.wDate, year, month, day);
  return platform::DateString(static_cast<short>(day), static_cast<short>(month), static_cast<short>(year));
}

std::string CompletedLogTime(const CompletedLog& log) {
  int hour = 0, minute = 0, second = 0;
  WordToTime(log.wTime, hour, minute, second);
  return platform::TimeString(static_cast<short>(hour), static_cast<short>(minute), static_cast<short>(second));
}

std::string CompletedLogRowText(const CompletedLog& log) {
  return " " + log.file + "\t" + CompletedLogDate(log) + " " + CompletedLogTime(log) + "\t";
}

int DeleteCompletedLog(const std::string& dir, const CompletedLog& log) {
  const std::string path = dir + "/" + log.file;
  // The nanosecond stamp is compared because the packed time has two-second steps and could still
  // match a rewritten log.
  if (platform::RegularFileModifiedNs(path) != log.modifiedNs) return -1;
  const int err = platform::RemoveFile(path);
  // Its task logs go with it.
  if (err == 0) platform::RemoveTree(KeptTaskLogs(dir, log.file));
  return err;
}

void ShowCompletedLogs(const std::string& dir, const std::vector<CompletedLog>& chosen) {
  for (const CompletedLog& log : chosen) TheShell().ShowFile(WinApp::szEditor, dir + "/" + log.file);
}

void DeleteCompletedLogs(const std::string& dir, const std::vector<CompletedLog>& chosen) {
  if (chosen.empty()) return;
  const std::string title = platform::TableText(194);
  const AM_OPTIONS options = chosen.size() > 1 ? AM_MULTIPLE : AM_SINGLE;
  AskMultiple(nullptr, nullptr, AM_RESET);
  for (const CompletedLog& log : chosen) {
    const std::string question = platform::TableText(195, log.file);
    const int answer = AskMultiple(title.c_str(), question.c_str(), options);
    // Cancel ends the whole command; logs deleted before it stay deleted.
    if (answer < 0) return;
    if (answer == 0) continue;
    // Poll cycles went on while the question was up.
    const int err = DeleteCompletedLog(dir, log);
    // A result of -1, a log left alone, passes without a report.
    if (err > 0) UserError(268, err, platform::ErrorText(err), dir + "/" + log.file);
  }
}
