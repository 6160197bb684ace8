#pragma once
// Time sources of the programs: the tick count in seconds since start, a
// millisecond count for short waits, the local wall-clock time, and sleeping.
// Tests replace them all with a fake clock.
#include <cstdint>

namespace platform {

struct LocalTime {
  int year = 1980, month = 1, day = 1;  // full year, 1-12, 1-31
  int hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t TickSeconds() = 0;  // seconds since start (monotonic)
  virtual LocalTime Now() = 0;               // local date and time of day
  virtual std::uint64_t MonotonicMs() = 0;   // milliseconds since start (monotonic)
  // Waits `ms` milliseconds; the system clock returns early when a signal arrives.
  virtual void SleepMs(std::uint32_t ms) = 0;
  // Waits as SleepMs does, and less when descriptor `fd` becomes readable
  // first (a file watch). True when it did. Clocks of tests just sleep: the
  // time they give passes only by their sleeps.
  virtual bool SleepMsOrUntilReadable(std::uint32_t ms, int fd) {
    (void)fd;
    SleepMs(ms);
    return false;
  }
};

// The clock in use; the system clock unless a test installed another.
Clock& CurrentClock();
// Installs `clock` (not owned) as the clock in use; null restores the system clock.
void SetClock(Clock* clock);

inline std::uint32_t TickSeconds() { return CurrentClock().TickSeconds(); }
inline LocalTime LocalNow() { return CurrentClock().Now(); }
inline std::uint64_t MonotonicMs() { return CurrentClock().MonotonicMs(); }
inline void SleepMs(std::uint32_t ms) { CurrentClock().SleepMs(ms); }
inline bool SleepMsOrUntilReadable(std::uint32_t ms, int fd) { return CurrentClock().SleepMsOrUntilReadable(ms, fd); }

// A clock whose time moves only when told, or by the sleeps of the program
// under test, which return at once: for tests. `ticks` and `ms` are apart, so
// a sleep moves only `ms`.
class FakeClock : public Clock {
 public:
  std::uint32_t TickSeconds() override { return ticks; }
  LocalTime Now() override { return now; }
  std::uint64_t MonotonicMs() override { return ms; }
  void SleepMs(std::uint32_t duration) override { ms += duration; }
  std::uint32_t ticks = 0;
  std::uint64_t ms = 0;
  LocalTime now;
};

}  // namespace platform
