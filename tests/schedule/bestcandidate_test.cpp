// Whether a candidate replaces the best so far, alone: the rank classes, the
// first of a class staying, and the memory rule with its 16-bit sums.
#include <gtest/gtest.h>

#include "job/bestcandidate.h"
#include "job/jobstate.h"

namespace {

TEST(BestCandidateTest, ReplacesOnlyWhenTheRulesSaySo) {
  // Types and memory sizes are 16 bits wide, which the last two rows depend on: 0xFFFC + 4 and
  // twice 0x8000 both come to 0, below the best's 16.
  const struct Row {
    const char* what;
    std::uint16_t bestType, bestVM;
    // With a best of 16, vm 8 and ram 4 replace it: 8 + 4 = 12 and 2 x 4 = 8 are both below 16. A
    // vm of 12 gives 16, and so does a ram of 8, and either one keeps the best.
    std::uint16_t type, vm, ram;
    // Any value but 0 turns the memory rule off; the row with 1 otherwise equals the one that
    // replaces.
    std::int16_t jobOrder;
    int replaces;
  } rows[] = {
      {"any candidate replaces none", 0, 0, 5, 0, 16, 0, 1},
      {"the first Net-to-Disk stays", ttNetToDisk, 0, ttNetToVtr, 0, 16, 0, 0},
      {"Net-to-VTR outranks Disk-to-Net", ttDiskToNet, 0, ttNetToVtr, 0, 16, 0, 1},
      {"Disk-to-Net stays against Net-to-Movie", ttDiskToNet, 0, ttNetToMovie, 0, 16, 0, 0},
      {"VTR-to-Net outranks Net-to-Movie", ttNetToMovie, 0, ttVtrToNet, 0, 16, 0, 1},
      {"Net-to-Movie outranks Render", ttRender, 8, ttNetToMovie, 0, 16, 0, 1},
      {"Render does not replace Net-to-Movie", ttNetToMovie, 0, ttRender, 0, 1, 0, 0},
      {"another type shares Render's rank and stays", 5, 0, ttRender, 0, 1, 0, 0},
      {"Render does not replace another type by memory", 5, 16, ttRender, 8, 4, 0, 0},
      {"another type does not replace Render by memory", ttRender, 16, 5, 8, 4, 0, 0},
      {"a node with little RAM prefers 8 MB less", ttRender, 16, ttRender, 8, 4, 0, 1},
      {"not when scheduling by job order", ttRender, 16, ttRender, 8, 4, 1, 0},
      {"not for only 4 MB less", ttRender, 16, ttRender, 12, 4, 0, 0},
      {"not when the RAM is half of what the best needs", ttRender, 16, ttRender, 8, 8, 0, 0},
      {"the sum vm + 4 wraps at 16 bits", ttRender, 16, ttRender, 0xFFFC, 4, 0, 1},
      {"twice the RAM wraps at 16 bits", ttRender, 16, ttRender, 8, 0x8000, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The task and the pointer are the same in every row, so only types, memory and job order can
    // change the answer.
    const BestCandidate best{Task{}, row.bestType, row.bestVM, nullptr};
    EXPECT_EQ(best._isBestTask(row.type, row.vm, row.ram, row.jobOrder), row.replaces);
  }
}

}  // namespace
