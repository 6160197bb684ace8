#pragma once
// The steps the build's generators share: "GENERATOR INPUT OUTPUT.cpp" as
// their command line, reading the input whole and writing the generated
// source. Each reports its failure on stderr in the compiler's form.
#include <string>

namespace gen {

// True when the command line is INPUT and OUTPUT; else the usage line, naming
// the input as `input` (e.g. "SCRIPT.rc"), goes to stderr.
bool TwoFiles(int argc, char** argv, const char* input);

// The whole file at `path`; false with "PATH: error: can't read the WHAT".
bool ReadInput(const char* path, const char* what, std::string& content);

// Replaces the file at `path` with `text`; false with "PATH: error: ...".
bool WriteOutput(const char* path, const std::string& text);

}  // namespace gen
