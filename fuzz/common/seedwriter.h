#pragma once
// The main program of a seed writer: `PROGRAM DIRECTORY` writes each seed as
// DIRECTORY/seedN + extension, creating the directory when it is missing.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"

inline int WriteSeeds(int argc, char** argv, const std::vector<std::string>& seeds,
                      const std::string& extension = "") {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  if (int err = platform::MakeDirectory(argv[1]); err && err != EEXIST) {
    std::fprintf(stderr, "%s: cannot create %s (error %d)\n", argv[0], argv[1], err);
    return 1;
  }
  for (std::size_t n = 0; n < seeds.size(); ++n) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n) + extension;
    if (int err = platform::ReplaceFile(path, seeds[n])) {
      std::fprintf(stderr, "%s: cannot write %s (error %d)\n", argv[0], path.c_str(), err);
      return 1;
    }
  }
  return 0;
}
