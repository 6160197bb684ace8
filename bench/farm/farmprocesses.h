#pragma once
// The programs of a benchmark farm, started as children in one process group
// of their own: the whole group is killed when the object goes, on every way
// out, and each child is killed by the kernel should the benchmark die first.
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

class FarmProcesses {
 public:
  FarmProcesses() = default;
  FarmProcesses(const FarmProcesses&) = delete;
  FarmProcesses& operator=(const FarmProcesses&) = delete;
  ~FarmProcesses();

  // Starts `program` with `args` (never through a shell), stdin from
  // /dev/null, stdout and stderr into `log`. Returns the pid, or -1.
  pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& log);
  // True while `pid` runs.
  bool Running(pid_t pid) const;
  // Kills `pid` and waits for its end; `usage` gets what it used over its life.
  void End(pid_t pid, rusage& usage);
  // Kills every child and waits for their ends.
  void EndAll();

 private:
  pid_t group_ = 0;  // the group's id: the first child's pid
  std::vector<pid_t> children_;
};

// User and system CPU seconds of a running process (the kernel's counts
// that getrusage gives once it has ended); negative when it can't be read.
double CpuSecondsOf(pid_t pid);
double CpuSeconds(const rusage& usage);
