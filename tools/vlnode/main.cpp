// vlnode: a render-node agent for the farm.
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "tools/vlnode/agent.h"

namespace {

void OnStopSignal(int) { Agent::RequestStop(); }

// The agent's scratch directory: the one given, or a new temporary one that
// goes when the agent does.
bool MakeWorkDir(const AgentOptions& options, std::string& dir, bool& temporary) {
  temporary = options.work.empty();
  if (!temporary) {
    dir = options.work;
    return platform::IsDirectory(dir) || platform::MakeDirectory(dir) == 0;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vlnode-" + options.name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  dir = pattern;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  AgentOptions options;
  std::string error;
  switch (ParseAgentOptions(argc, argv, options, error)) {
    case AgentParse::Help:
      std::fputs(AgentUsage(), stdout);
      return 0;
    case AgentParse::Version:
      std::puts("vlnode 1.0");
      return 0;
    case AgentParse::Error:
      std::fprintf(stderr, "vlnode: %s\nTry 'vlnode --help' for more information.\n", error.c_str());
      return 2;
    case AgentParse::Ok:
      break;
  }
  if (!platform::IsDirectory(options.shared)) {
    std::fprintf(stderr, "vlnode: the shared directory %s does not exist\n", options.shared.c_str());
    return 1;
  }
  std::string workDir;
  bool temporary = false;
  if (!MakeWorkDir(options, workDir, temporary)) {
    std::fprintf(stderr, "vlnode: can't make a scratch directory: %s\n", std::strerror(errno));
    return 1;
  }

  Agent agent(options, workDir);  // before the handlers: it forgets earlier stops
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  int status = agent.Run();
  if (temporary) platform::RemoveTree(workDir);
  return status;
}
