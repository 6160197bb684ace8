#pragma once
// The check of one sample of JOBLIST.TXT taken while the farm runs.
#include <optional>
#include <set>
#include <string>

// What is wrong with the job list `text` (nullopt: the file is missing), or
// empty when it is sound. Sound means whole: a first line " N Jobs", then
// exactly N lines each naming one of `known`, every line ending in CR LF
// (no bare CR or LF, no unended last line). `listed`, when not empty, is a
// job the list must name (it is under way).
std::string JobListFault(const std::optional<std::string>& text, const std::set<std::string>& known,
                         const std::string& listed);
