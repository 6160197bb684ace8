#pragma once
// vlctl's side of the master's control socket: one command sent, one answer
// read up to its end marker.
#include <string>
#include <vector>

// What came back for a command.
struct CtlAnswer {
  int error = 0;        // 0, or the errno of the failure (ETIMEDOUT: no whole answer in time)
  std::string failure;  // what failed, when error is set
  std::string text;     // the answer's lines
};

// The command line of `words` joined by blanks; empty, with the reason in
// `problem`, when they are none or hold a line break or another control
// character (a command is one line).
std::string CommandOf(const std::vector<std::string>& words, std::string& problem);

// Sends `command` to the control socket at `path` and waits up to
// `timeoutMs` for the whole answer.
CtlAnswer AskMaster(const std::string& path, const std::string& command, int timeoutMs);

// True when the answer is the console's refusal: one line beginning "error:".
bool IsErrorAnswer(const std::string& text);
