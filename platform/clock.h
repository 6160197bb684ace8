#pragma once
// Time sources of the domain: the tick count in seconds since start and the
// local wall-clock time. Tests replace both with a fake clock.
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
};

// The clock in use; the system clock unless a test installed another.
Clock& CurrentClock();
// Installs `clock` (not owned) as the clock in use; null restores the system clock.
void SetClock(Clock* clock);

inline std::uint32_t TickSeconds() { return CurrentClock().TickSeconds(); }
inline LocalTime LocalNow() { return CurrentClock().Now(); }

// A clock whose time moves only when told: for tests.
class FakeClock : public Clock {
 public:
  std::uint32_t TickSeconds() override { return ticks; }
  LocalTime Now() override { return now; }
  std::uint32_t ticks = 0;
  LocalTime now;
};

}  // namespace platform
