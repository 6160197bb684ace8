#pragma once
// The agent's scratch directory when none is given on the command line.
#include <string>

// Makes or takes over `tmp`/vlnode-NAME-KEY, where KEY stands for the shared
// directory: one per agent name and farm, so an agent killed before its own
// cleanup leaves no more than the directory its next start reuses. A
// directory left there is emptied first; one that is a link, belongs to
// another user or is writable by others is refused (EEXIST), as the name can
// be guessed. Sets `dir` to the directory; returns 0, or the errno of the
// failure.
int OpenScratchDir(const std::string& tmp, const std::string& name, const std::string& shared,
                   std::string& dir);
