/*
 * Fills a task event record from its parts, cutting the node name to fit.
 */
#include "base/frameproc.h"

cFrameProc::cFrameProc(std::uint16_t process, std::uint32_t frame, std::uint32_t value,
                       const char* node)
    : wProcess(process), lFrame(frame), lValue(value) {
  // Stops at 8, so the ninth byte keeps its zero from the initializer.
  for (int i = 0; node && node[i] && i < 8; ++i) szNode[i] = node[i];
}
