#pragma once
// Starting another program, never through a shell, not waited for.
#include <string>
#include <vector>

namespace platform {

// Splits a command line into arguments at blanks; double quotes group blanks.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// True when a double quote of `commandLine` opens a group that no quote
// closes (SplitCommandLine would run the group to the end of the line).
bool HasUnclosedQuote(const std::string& commandLine);
// Starts `args[0]` (searched on PATH) with the arguments. Returns 0 or errno;
// on success the process id goes to `pid` when given. The program is not
// waited for: each later start reaps the programs started here that have
// ended, so none stays a zombie for long.
int StartProgram(const std::vector<std::string>& args, int* pid = nullptr);

}  // namespace platform
