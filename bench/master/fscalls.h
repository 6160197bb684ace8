#pragma once
// Counts of the file-system calls made through the C library since the last
// reset, by kind.
#include <cstdint>

struct FsCalls {
  std::uint64_t listings = 0;  // opendir, fdopendir
  std::uint64_t lookups = 0;   // stat, lstat, fstatat, statvfs
  std::uint64_t opens = 0;     // open, openat, openat2
  std::uint64_t changes = 0;   // rename, unlink, unlinkat, mkdir
  std::uint64_t Total() const { return listings + lookups + opens + changes; }
};

FsCalls& FsCallCounts();
