#pragma once
// The rows of a formatted job log: one per event record, with the record's
// frame, node, time, date, task and status, in DOS text (CR LF line ends).
// Times, dates and status texts repeat from record to record, so each is
// made once per log; the row's format is taken apart once, so no row parses
// it again.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class cLogRead;

// Appends `text` to `out` with every line end written as CR LF.
void AppendDosText(std::string& out, std::string_view text);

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

// The row format (string 185), as literal text and the conversions of the
// row's frame and five texts. A format other than a number and five texts
// with at most a width and left alignment each, or a text that is not
// plain ASCII, is left to the general formatter, so every row reads as the
// general formatter makes it.
class LogRowFormat {
 public:
  LogRowFormat();

  void Append(std::string& out, long frame, const char* node, const std::string& time, const std::string& date,
              const char* task, const std::string& status) const;

 private:
  struct Piece {
    std::string text;  // literal text before the conversion, in DOS text
    int width = 0;
    bool left = false;  // aligned to the left (padded behind)
  };
  // One piece per conversion, in the order of the row's fields, then the
  // text after the last; empty when the format is left to the general formatter.
  std::vector<Piece> pieces_;
};
