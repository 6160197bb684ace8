#pragma once
// A program the agent runs for a task: started from an argument list with
// posix_spawnp (never through a shell) in its own process group, watched
// without blocking, and stopped with its children when the task is abandoned.
#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // stops a program still running

  // Starts args[0] (searched on PATH) in directory `dir` with stdin from
  // /dev/null, and its stdout and stderr into the file `output` (made or
  // emptied) unless that is empty. Returns 0 or the errno (ENOENT: no such
  // program).
  int Start(const std::vector<std::string>& args, const std::string& dir, const std::string& output = {});
  // True once the program has ended; then ExitedCleanly, CpuSeconds and PeakMB tell how.
  bool Ended();
  // Stops the program's process group: SIGTERM, and SIGKILL when it is
  // still there after two seconds.
  void Stop();

  bool ExitedCleanly() const { return exitedCleanly_; }
  // How it ended: "exit status N", "killed by signal N" or "stopped".
  const std::string& EndText() const { return endText_; }
  double CpuSeconds() const { return cpuSeconds_; }
  unsigned PeakMB() const { return peakMB_; }

 private:
  pid_t pid_ = -1;
  bool exitedCleanly_ = false;
  double cpuSeconds_ = 0;
  unsigned peakMB_ = 0;
  std::string endText_;
};
