#pragma once
// Programs of the farm run as children of a test: started with an argument
// list, their output going to a log file, waited for with a bound.
#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Calls `pump` until `done` is true or `limit` has passed; true when done.
// Between rounds it pauses briefly, the master's tick being a few ms.
template <typename Done, typename Pump>
bool WaitFor(Done done, Pump pump, milliseconds limit = milliseconds(15000)) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    pump();
    if (done()) return true;
    if (Clock::now() > deadline) return false;
    struct timespec pause {0, 2000000};
    nanosleep(&pause, nullptr);
  }
}

// The program `name` of VL_BIN_DIR when that is set, else `built`.
std::string ToolBinary(const char* name, const char* built);

// Starts `program` with `args`, stdin from /dev/null, stdout and stderr
// appended to `log`; `env` ("NAME=value") is added to the environment.
// Returns the pid, or -1 when it could not be started.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& log,
            const std::vector<std::string>& env = {});

// A child program that is killed and reaped when the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::string& name, const std::string& program, const std::vector<std::string>& args,
               const std::string& log, const std::vector<std::string>& env = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  bool Started() const { return started_; }
  // True while the child runs; notes its end once it happened.
  bool Running();
  // Sends `sig` and waits up to `limit` for the end; the exit code, or -1
  // (still running, killed by a signal, or never started).
  int End(int sig, milliseconds limit = milliseconds(10000));
  // What the child wrote to its log.
  std::string Log() const;
  const std::string& name() const { return name_; }

 private:
  std::string name_, log_;
  pid_t pid_;
  bool started_;
  int status_ = 0;
};

}  // namespace e2e
