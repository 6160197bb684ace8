#pragma once
// The real master program run as a child: its stdin, stdout and stderr are
// pipes, read without blocking, so a test can drive its console and watch
// what it prints while it plays the nodes.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/childprocess.h"

namespace e2e {

// The velmora program under test.
std::string MasterBinary();

class MasterProcess {
 public:
  // Starts the master with `args` (program name not included).
  explicit MasterProcess(const std::vector<std::string>& args);
  MasterProcess(const MasterProcess&) = delete;
  MasterProcess& operator=(const MasterProcess&) = delete;
  // Kills the child if it still runs and reaps it.
  ~MasterProcess();

  // Writes one console line.
  void Send(const std::string& line);
  // Reads what stdout and stderr hold now; notes the exit once it happened.
  void Pump();
  // Sends `command` and a marker line, and waits (pumping, calling `between`
  // while waiting) until the marker's error answer comes: returns what the
  // command printed. Fails the test when no answer comes within `limit`.
  std::string Ask(const std::string& command, const std::function<void()>& between = {},
                  milliseconds limit = milliseconds(10000));
  void Signal(int sig);
  // Waits up to `limit` for the child to end; its exit code, or -1 when it
  // still runs (or died by a signal: -1 - signal number).
  int WaitExit(milliseconds limit);
  bool Running();

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  // The stderr lines that are error reports ("HH:MM:SS #NNN: text").
  std::vector<std::string> ErrorLines() const;
  // True when some error report has the number `id`.
  bool HasError(int id) const;

 private:
  pid_t pid_ = -1;
  int in_ = -1, outFd_ = -1, errFd_ = -1;
  std::string out_, err_;
  std::size_t answered_ = 0;  // out_ up to here belongs to earlier answers
  int status_ = 0;
  bool exited_ = false;
  int marker_ = 0;
};

}  // namespace e2e
