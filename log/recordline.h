#pragma once
// An event record's line in the form the master writes it: the event letter,
// frame, process, node name, year, month, day, hour, minute, second and
// value, each after a single blank, the line ending after the value. Such a
// line is read by hand; any other line is left to the general scanner, which
// reads what it can of it.
#include <string_view>

struct RecordFields {
  char event = 0;
  unsigned long frame = 0, value = 0;
  int process = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string_view node;  // within the line
};

// Reads `line` (the line end included, if it has one) when it is in the
// written form, with fields that are those the scanner's "%c %lu %d %127s
// %d %d %d %d %d %d %lu" would read from it. False for any other line, and
// then `fields` is to be ignored.
bool ReadWrittenRecord(std::string_view line, RecordFields& fields);
