#include "log/completedlogs.h"

#include <algorithm>
#include <tuple>

#include "log/savelog.h"
#include "platform/dirsearch.h"

std::vector<CompletedLog> ListCompletedLogs(const std::string& dir) {
  std::vector<CompletedLog> logs;
  for (const platform::DirEntry& entry : platform::FindFiles(dir + "/*.*"))
    if (!KeptLogNumber(entry.name).empty()) logs.push_back({entry.name, entry.wDate, entry.wTime});
  std::sort(logs.begin(), logs.end(), [](const CompletedLog& a, const CompletedLog& b) {
    return std::tie(b.wDate, b.wTime, a.file) < std::tie(a.wDate, a.wTime, b.file);
  });
  return logs;
}
