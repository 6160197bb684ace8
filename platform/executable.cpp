/*
 * Tries the entries of the search path from left to right and returns the first candidate that
 * passes the file test, so a directory or a non-executable file of that name doesn't end the
 * search.
 */
#include "platform/executable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindExecutable(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* env = std::getenv("PATH");
  std::string_view search = env ? env : "/bin:/usr/bin";
  while (true) {
    const std::size_t colon = search.find(':');
    const std::string_view dir = search.substr(0, colon);
    // An empty entry leaves the name bare: "/bin::/opt" with "ls" tries "/bin/ls", "ls", then
    // "/opt/ls".
    std::string candidate = dir.empty() ? name : std::string(dir) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    search.remove_prefix(colon + 1);
  }
}

}  // namespace platform
