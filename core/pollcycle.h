#pragma once
// The poll cycle: the fixed sequence of node and job steps a shell's timer
// runs, guarded so that a cycle never runs inside another, and the timer's
// interval (the base tick while jobs are processed, five ticks while not).

// One poll cycle. A call while a cycle is under way returns at once: the tick
// is dropped, not deferred.
void PollCycle();

// The base tick in ms (default 1000; the console's --tick-ms).
void SetPollTick(unsigned ms);
unsigned PollTick();
// The interval the timer must run at now: the tick while bCanProcessJobs is
// set, else five ticks.
unsigned PollInterval();

// How a shell sets its timer again (kill and set) with a new interval.
using PollTimerSetter = void (*)(unsigned ms);
// Installs the shell's setter; null: none (the interval is then only read).
void SetPollTimerSetter(PollTimerSetter setter);
// Sets the shell's timer again with PollInterval().
void RestartPollTimer();
