#pragma once
// The data compiled from velmora.rc by the generator: the string table,
// sorted by number, and the whole script for the readers of its other blocks.
#include <cstddef>

namespace resources {

struct StringEntry {
  int id;
  const char* text;
};

extern const StringEntry kStrings[];  // ascending ids, no duplicates
extern const std::size_t kStringCount;
extern const char kScript[];  // the resource script, zero-terminated
extern const std::size_t kScriptSize;  // without the terminating zero

}  // namespace resources
