#pragma once
// The memory figures of the system, in kilobytes, as 64-bit values (a
// machine has more memory than 16 or 32 bits of kilobytes can count).
#include <cstdint>
#include <string>

namespace platform {

struct MemoryFigures {
  std::uint64_t availableKB = 0;  // what programs can still have without swapping
  std::uint64_t totalKB = 0;
};

// Reads MemAvailable and MemTotal from a meminfo file (the kernel's
// /proc/meminfo unless told). False, with zeros, when either is missing.
bool ReadMemoryFigures(MemoryFigures& figures, const std::string& path = "/proc/meminfo");

}  // namespace platform
