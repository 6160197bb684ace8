#include "platform/spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <utility>

extern char** environ;

namespace platform {

namespace {

// Programs are started and never waited for. Each start first reaps those of
// the programs started here that have ended since (waitpid on their own ids
// with WNOHANG), so they don't pile up as zombies. Neither a SIGCHLD handler
// nor waitpid(-1) is used: both would take the exit status of children that
// other code of the process starts and waits for.
std::vector<pid_t>& Started() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapEndedChildren() {
  std::vector<pid_t>& pids = Started();
  std::erase_if(pids, [](pid_t pid) {
    int status;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inArg = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inArg) args.push_back(std::move(current));
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  if (inArg) args.push_back(std::move(current));
  return args;
}

bool HasUnclosedQuote(const std::string& commandLine) {
  return std::count(commandLine.begin(), commandLine.end(), '"') % 2 != 0;
}

int StartProgram(const std::vector<std::string>& args, int* startedPid) {
  ReapEndedChildren();
  if (args.empty() || args[0].empty()) return ENOENT;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (err == 0) {
    Started().push_back(pid);
    if (startedPid) *startedPid = pid;
  }
  return err;
}

}  // namespace platform
