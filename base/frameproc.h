#pragma once
// The record of one task event kept in the task sets of a restart: which task
// (process and frame), the value the event carried and the node's name.
#include <cstdint>

#include "base/list.h"

class cFrameProc : public cSListItem {
 public:
  cFrameProc() = default;
  // `node` is cut to 8 characters; null gives an empty name.
  cFrameProc(std::uint16_t process, std::uint32_t frame, std::uint32_t value = 0,
             const char* node = nullptr);
  cFrameProc(const cFrameProc& other) = default;
  cFrameProc& operator=(const cFrameProc& other) = default;
  ~cFrameProc() override = default;

  // Sets compare the task only: process and frame.
  std::uint64_t SetKey() const { return (std::uint64_t{wProcess} << 32) | lFrame; }

  std::uint16_t wProcess = 0;  // process number of the task
  std::uint32_t lFrame = 0;    // frame index of the task
  std::uint32_t lValue = 0;    // CPU seconds, error code or requeue code
  char szNode[9] = {};         // node name, at most 8 characters
};
