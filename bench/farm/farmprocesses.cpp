#include "bench/farm/farmprocesses.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

FarmProcesses::~FarmProcesses() { EndAll(); }

pid_t FarmProcesses::Start(const std::string& program, const std::vector<std::string>& args,
                           const std::string& log) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    setpgid(0, group_);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the benchmark died meanwhile
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(out, STDERR_FILENO) < 0)
      _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Also here, so the group exists before the next child joins it.
  setpgid(pid, group_);
  if (group_ == 0) group_ = pid;
  children_.push_back(pid);
  return pid;
}

bool FarmProcesses::Running(pid_t pid) const {
  if (std::find(children_.begin(), children_.end(), pid) == children_.end()) return false;
  // WNOWAIT: a child that ended stays to be reaped by End, with its usage.
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void FarmProcesses::End(pid_t pid, rusage& usage) {
  usage = {};
  const auto child = std::find(children_.begin(), children_.end(), pid);
  if (child == children_.end()) return;
  kill(pid, SIGKILL);
  int status;
  wait4(pid, &status, 0, &usage);
  children_.erase(child);
}

void FarmProcesses::EndAll() {
  if (group_ > 0) kill(-group_, SIGKILL);
  for (pid_t pid : children_) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  children_.clear();
  group_ = 0;
}

double CpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The command's name in parentheses may hold blanks: fields count from its end.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // Fields 3 to 13, then utime (14) and stime (15).
  for (int i = 3; i <= 13 && fields >> field; ++i) {
  }
  if (!(fields >> user >> system)) return -1;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double CpuSeconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}
