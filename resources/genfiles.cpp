/*
 * Checks the generators' arguments and reads and writes their files whole, returning false after
 * printing the reason so that main only has to choose an exit code.
 */
#include "resources/genfiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace gen {

bool TwoFiles(int argc, char** argv, const char* input) {
  if (argc == 3) return true;
  std::fprintf(stderr, "usage: %s %s OUTPUT.cpp\n", argv[0], input);
  return false;
}

bool ReadInput(const char* path, const char* what, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: error: can't read the %s\n", path, what);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  content = text.str();
  return true;
}

bool WriteOutput(const char* path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer, so a late failure such as a full disk shows in the state tested
  // next.
  file.close();
  if (file) return true;
  std::fprintf(stderr, "%s: error: can't write the output\n", path);
  return false;
}

}  // namespace gen
