#pragma once
// The rows of a formatted job log: one per event record, with the record's
// frame, node, time, date, task and status. Times, dates and status texts
// repeat from record to record, so each is made once per log.
#include <cstdint>
#include <string>
#include <unordered_map>

class cLogRead;

class LogRowTexts {
 public:
  // The record's time of day and date as the user's regional settings show them.
  const std::string& Time(const cLogRead& record);
  const std::string& Date(const cLogRead& record);
  // The status column: the CPU time of a completion, "Assigned", the error
  // code and its text, or the letter of an unknown event.
  const std::string& Status(const cLogRead& record);

 private:
  std::unordered_map<std::uint64_t, std::string> times_, dates_, statuses_;
};
