// vlnode: a render-node agent for the farm.
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "tools/vlnode/agent.h"
#include "tools/vlnode/scratchdir.h"

namespace {

void OnStopSignal(int) { Agent::RequestStop(); }

// The agent's scratch directory: the one given, or the agent's own under
// TMPDIR that goes when the agent does. Returns 0 or the errno of the failure.
int MakeWorkDir(const AgentOptions& options, std::string& dir, bool& temporary) {
  temporary = options.work.empty();
  if (!temporary) {
    dir = options.work;
    return platform::IsDirectory(dir) ? 0 : platform::MakeDirectory(dir);
  }
  const char* tmp = std::getenv("TMPDIR");
  return OpenScratchDir(tmp && *tmp ? tmp : "/tmp", options.name, options.shared, dir);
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
      std::printf("vlnode %s\n", VL_VERSION);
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
  if (int err = MakeWorkDir(options, workDir, temporary)) {
    std::fprintf(stderr, "vlnode: can't make the scratch directory %s: %s\n", workDir.c_str(), std::strerror(err));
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
