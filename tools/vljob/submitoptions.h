#pragma once
// What vljob is asked to submit, and the parsing of its command line.
#include <cstdint>
#include <string>

struct SubmitOptions {
  std::string shared;            // the shared directory
  std::string name;              // the job's name
  std::uint32_t first = 0, last = 0, step = 1;  // frames first..last, every step-th
  bool composite = false;        // a per-frame composite of each frame and its neighbours
  bool movie = false;            // one Net-to-Movie task instead of Net-to-Disk per frame
  std::string command;           // render command template (empty: none)
  std::string compositeCommand;  // composite command template (empty: none)
  std::string require;           // node that alone may run the goal tasks
  std::uint16_t minVM = 0;       // MB of virtual memory a render node needs
  std::string submitter = "VLJOB";
};

enum class ParseResult { Ok, Help, Version, Error };

// Reads the command line into `options`. On Error, `error` says what is wrong.
ParseResult ParseSubmitOptions(int argc, char** argv, SubmitOptions& options, std::string& error);

// The --help text.
const char* SubmitUsage();
