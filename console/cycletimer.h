#pragma once
// When the console's poll cycles fall due: every interval, as a shell's timer
// fires. A cycle that runs past the next tick is followed at once by the next
// cycle, as a timer message waiting in the queue is taken as soon as the
// cycle returns (the desktop shell's timer does the same); ticks missed
// meanwhile are dropped, not made up, and the interval counts on from there.
#include <chrono>

using CycleClock = std::chrono::steady_clock;

// The next cycle's due time after the cycle that fell due at `due` ended at
// `now`.
CycleClock::time_point NextCycleDue(CycleClock::time_point due, CycleClock::time_point now,
                                    CycleClock::duration interval);
