/*
 * Runs one program at a time and tracks it through pid_, which is -1 whenever there is nothing to
 * wait for. Start sets it; Ended polls and reaps the program, recording how it finished; Stop
 * signals the whole process group and uses Ended to watch it go. The destructor calls Stop, so
 * destroying the object can block for about two seconds.
 */
#include "tools/vlnode/childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/clock.h"

extern char** environ;

ChildProcess::~ChildProcess() { Stop(); }

int ChildProcess::Start(const std::vector<std::string>& args, const std::string& dir, const std::string& output) {
  if (args.empty() || args[0].empty()) return ENOENT;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!output.empty()) {
    // The actions run in this order in the child: stderr is duplicated from the file just opened,
    // and a relative output path is resolved before the change of directory.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // Its own process group, so that stopping the task reaches what it started.
  posix_spawnattr_setpgroup(&attr, 0);
  // Ignored signals stay ignored across an exec, so both are reset to let SIGTERM end the program
  // whatever the agent does with them.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err) return err;
  pid_ = pid;
  exitedCleanly_ = false;
  return 0;
}

bool ChildProcess::Ended() {
  if (pid_ < 0) return true;
  int status = 0;
  struct rusage usage = {};
  pid_t r = wait4(pid_, &status, WNOHANG, &usage);
  // Zero means still running; an interrupted wait is treated the same and retried at the next
  // poll.
  if (r == 0 || (r < 0 && errno == EINTR)) return false;
  // Once reaped, the pid may be reused by the system, so it is forgotten before anything could
  // signal it.
  pid_ = -1;
  exitedCleanly_ = r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  endText_ = r <= 0                ? "lost (" + std::to_string(errno) + ")"
             : WIFEXITED(status)   ? "exit status " + std::to_string(WEXITSTATUS(status))
             : WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                   : "stopped";
  cpuSeconds_ = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // Rounds up: 2049 KB gives 3 MB.
  peakMB_ = static_cast<unsigned>((usage.ru_maxrss + 1023) / 1024);  // ru_maxrss is in KB
  return true;
}

void ChildProcess::Stop() {
  if (pid_ < 0) return;
  kill(-pid_, SIGTERM);
  // Forty naps of 50 ms make the two seconds; Ended reaps the program and cuts the wait short.
  for (int i = 0; i < 40 && !Ended(); ++i) platform::SleepMs(50);
  if (pid_ >= 0) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  exitedCleanly_ = false;
  endText_ = "stopped";
}
