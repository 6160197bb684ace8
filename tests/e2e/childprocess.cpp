/*
 * Starts programs with posix_spawn and tracks each child by its pid. Spawn builds the argument
 * list, environment and redirections, and ChildProcess keeps the pid it returns. Running polls
 * without blocking and stores the exit status, which End then reads after sending a signal. A pid
 * of -1 means there is nothing left to signal or reap.
 */
#include "tests/e2e/childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace e2e {

std::string ToolBinary(const char* name, const char* built) {
  const char* dir = std::getenv("VL_BIN_DIR");
  return dir && *dir ? std::string(dir) + "/" + name : built;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& log,
            const std::vector<std::string>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The actions run in the order they were added, so stdout is already the log when stderr is made
  // a copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // These pointers refer to the callers' strings, which must stay alive and unchanged until
  // posix_spawn returns.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

ChildProcess::ChildProcess(const std::string& name, const std::string& program,
                           const std::vector<std::string>& args, const std::string& log,
                           const std::vector<std::string>& env)
    : name_(name), log_(log), pid_(Spawn(program, args, log, env)), started_(pid_ > 0) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ChildProcess::Running() {
  // Once reaped, the pid may be given to another process, so it is forgotten here and the
  // destructor cannot kill a stranger.
  if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
  return pid_ > 0;
}

int ChildProcess::End(int sig, milliseconds limit) {
  if (pid_ > 0) kill(pid_, sig);
  // A child that never started is not running either, so the wait succeeds at once. Without the
  // started_ test, the initial status of 0 would read as a clean exit with code 0.
  if (!WaitFor([&] { return !Running(); }, [] {}, limit) || !started_) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string ChildProcess::Log() const {
  std::ifstream in(log_);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace e2e
