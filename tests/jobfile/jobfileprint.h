#pragma once
// Readable failure messages for the reader's records.
#include <ostream>

#include "job/jobfile.h"

inline void PrintTo(const VL_Input& in, std::ostream* os) {
  *os << "{valid " << in.bValid << ", process " << in.wProcess << ", index " << in.lIndex
      << ", output " << in.wOutput << "}";
}
