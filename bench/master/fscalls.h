#pragma once
// Counts of the file-system calls made through the C library since the last
// reset, by kind.
#include <cstdint>

struct FsCalls {
  std::uint64_t listings = 0;  // opendir
  std::uint64_t lookups = 0;   // stat, lstat, fstatat, statvfs
  std::uint64_t opens = 0;     // open
  std::uint64_t changes = 0;   // rename, unlink, mkdir
  std::uint64_t Total() const { return listings + lookups + opens + changes; }
};

FsCalls& FsCallCounts();
