#pragma once
// Starting another program, never through a shell, not waited for.
#include <string>
#include <vector>

namespace platform {

// Splits a command line into arguments at blanks; double quotes group blanks.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// Starts `args[0]` (searched on PATH) with the arguments. Returns 0 or errno.
int StartProgram(const std::vector<std::string>& args);

}  // namespace platform
