#pragma once
// The LED font "VLLED" as a TrueType file, made at build time by fontgen
// from vlled.txt.
#include <cstddef>

namespace resources {

extern const unsigned char kLedFont[];
extern const std::size_t kLedFontSize;

}  // namespace resources
