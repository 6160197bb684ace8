// When the console's next poll cycle falls due after a cycle.
#include "console/cycletimer.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

TEST(CycleTimerTest, NextCycleKeepsTheTickOrFollowsALateCycleAtOnce) {
  const CycleClock::time_point due{milliseconds(1000)};
  const struct {
    int endedAfterMs;  // the cycle's end, after it fell due
    int nextAfterMs;   // when the next one falls due, after the same point
  } rows[] = {
      {0, 100},    // a quick cycle: one tick after the last fell due
      {99, 100},   // the tick is kept however long the cycle took below it
      {100, 100},  // ended on the tick
      {101, 101},  // ran past the tick: the next cycle at once, not at 200
      {350, 350},  // ran past several: one cycle at once, none made up
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.endedAfterMs);
    EXPECT_EQ(due + milliseconds(row.nextAfterMs),
              NextCycleDue(due, due + milliseconds(row.endedAfterMs), milliseconds(100)));
  }
}

}  // namespace
