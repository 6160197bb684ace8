/*
 * Passes control back and forth between the test's thread and the program's, with mutex_ guarding
 * ms_, asleep_ and ended_. SleepMs advances the time and parks the program; RunUntil waits for
 * that, checks its condition and releases the program for one more sleep.
 */
#include "tests/support/steppedclock.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

SteppedClock::SteppedClock(std::function<void()> program, std::function<void()> stop) : stop_(std::move(stop)) {
  platform::SetClock(this);
  thread_ = std::thread([this, program = std::move(program)] {
    program();
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  });
}

SteppedClock::~SteppedClock() {
  Finish();
  thread_.join();
  platform::SetClock(nullptr);
}

bool SteppedClock::RunUntil(const std::function<bool()>& done, std::uint64_t limitMs) {
  std::unique_lock lock(mutex_);
  const std::uint64_t limit = ms_ + limitMs;
  for (;;) {
    changed_.wait(lock, [&] { return asleep_ || ended_; });
    // Tested before ended_, so a condition met by the program's last steps still counts; Finish
    // relies on this.
    if (done()) return true;
    if (ended_ || ms_ >= limit) return false;
    // Cleared here and not by the woken program, so the next wait can't take the old sleep for a
    // new one.
    asleep_ = false;
    changed_.notify_all();
  }
}

void SteppedClock::Finish() {
  bool ended;
  {
    std::lock_guard lock(mutex_);
    ended = ended_;
  }
  if (!ended) stop_();
  // An hour of the program's time is far beyond any stop; a program that
  // is still running then would hang the test at the join.
  if (!RunUntil([&] { return ended_; }, 3600 * 1000)) {
    std::fputs("SteppedClock: the program did not end after its stop\n", stderr);
    std::abort();
  }
}

std::uint32_t SteppedClock::TickSeconds() {
  std::lock_guard lock(mutex_);
  return static_cast<std::uint32_t>(ms_ / 1000);
}

std::uint64_t SteppedClock::MonotonicMs() {
  std::lock_guard lock(mutex_);
  return ms_;
}

void SteppedClock::SleepMs(std::uint32_t ms) {
  std::unique_lock lock(mutex_);
  ms_ += ms;
  asleep_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return !asleep_; });
}

}  // namespace testing_support
