#pragma once
// Filling in a command template's placeholders for one task (the names are
// listed with the command side file, tools/common/commandfile.h). Each
// argument is filled in on its own, so a path with blanks stays one argument.
#include <string>
#include <vector>

struct PlaceholderValues {
  std::string frame, job, jobdir;
  std::vector<std::string> outputs;  // output 1 first; paths without extension
  std::vector<std::string> inputs;   // input 1 first; empty for an input the task lacks
};

// The arguments with their placeholders filled in. An input the task lacks
// (or an input or output number beyond those it has) becomes empty text, and
// an argument that thereby becomes empty is left out. Braces that name no
// placeholder stay as they are.
std::vector<std::string> ExpandCommand(const std::vector<std::string>& args, const PlaceholderValues& values);
