#pragma once
// The script language of the node packet fuzzer: each step is one byte, its
// low three bits the kind of step, bit 3 set to leave NAME.IN as it is
// (otherwise the node takes what the master sent) and its high four bits a
// parameter, followed by the bytes the step writes.
#include <cstdint>
#include <string>

namespace nodescript {

enum Step : std::uint8_t {
  kPacket = 0,      // (also 1 and 2) the next 17 bytes (fewer at the end of the input)
                    // into NAME.OUT
  kOddOut = 3,      // the next kOddSizes[parameter] bytes into NAME.OUT
  kAssign = 4,      // an idle node is given frame `parameter` % 10, if it waits
  kWait = 5,        // the clock moves on by `parameter` * 64 seconds
  kForceState = 6,  // a node without a task is put in state `parameter` % 11
  kNodeEvent = 7,   // `parameter` % 5: 0 registers again, 1 deletes NAME.OUT,
                    // 2 changes the free space (plenty, none, unreadable), 3 deletes the
                    // job, 4 holds NAME.OUT open through the cycle
};
enum NodeEvent : std::uint8_t { kRegister, kDeleteOut, kFreeSpace, kDeleteJob, kHoldOut };
inline constexpr std::uint8_t kOddSizes[16] = {0, 1, 2, 4, 8, 12, 15, 16, 18, 20, 24, 33, 34, 35, 51, 64};
inline constexpr std::uint8_t kKeepIn = 0x08;
inline constexpr std::uint32_t kFrames = 10;

inline std::uint8_t Kind(std::uint8_t step) { return step & 0x07; }
inline std::uint8_t Parameter(std::uint8_t step) { return step >> 4; }
inline std::uint8_t Encode(Step kind, std::uint8_t parameter = 0, bool keepIn = false) {
  return static_cast<std::uint8_t>(kind | (keepIn ? kKeepIn : 0) | (parameter << 4));
}

}  // namespace nodescript
