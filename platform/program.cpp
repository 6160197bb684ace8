/*
 * Finds the program's own path and the user's configuration directory, answering with an empty
 * string when either can't be had.
 */
#include "platform/program.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

std::string ProgramPath() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts silently and adds no terminator, so a full buffer counts as too long.
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config";
  return {};
}

}  // namespace platform
