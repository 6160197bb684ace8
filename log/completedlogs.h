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
};

// The kept formatted logs in `dir` (see KeptLogNumber), newest first by
// their packed date and time; logs of the same date and time in the order of
// their names. Nothing when `dir` is missing or can't be read.
std::vector<CompletedLog> ListCompletedLogs(const std::string& dir);
