/*
 * Works out when the next poll cycle falls due, never earlier than now.
 */
#include "console/cycletimer.h"

#include <algorithm>

CycleClock::time_point NextCycleDue(CycleClock::time_point due, CycleClock::time_point now,
                                    CycleClock::duration interval) {
  // With a 1000 ms interval, a cycle due at 5000 that ends at 7300 gives 7300, not 6000.
  return std::max(due + interval, now);
}
