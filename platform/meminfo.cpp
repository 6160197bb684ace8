/*
 * Scans a text file line by line for two memory figures and succeeds only when both were found.
 */
#include "platform/meminfo.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace platform {

bool ReadMemoryFigures(MemoryFigures& figures, const std::string& path) {
  figures = {};
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  bool available = false, total = false;
  char line[256];
  while (std::fgets(line, sizeof line, file)) {
    std::uint64_t value = 0;
    if (std::sscanf(line, "MemAvailable: %" SCNu64 " kB", &value) == 1)
      figures.availableKB = value, available = true;
    else if (std::sscanf(line, "MemTotal: %" SCNu64 " kB", &value) == 1)
      figures.totalKB = value, total = true;
  }
  std::fclose(file);
  // One figure without the other is wiped, so after a failure the caller holds a
  // default-initialised struct, not half a result.
  if (!available || !total) figures = {};
  return available && total;
}

}  // namespace platform
