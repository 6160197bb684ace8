#include "platform/clock.h"

#include <time.h>

namespace platform {

namespace {

// Reads CLOCK_MONOTONIC; ticks count from the first use of the clock.
class SystemClock : public Clock {
 public:
  SystemClock() : start_(MonotonicSeconds()) {}

  std::uint32_t TickSeconds() override {
    return static_cast<std::uint32_t>(MonotonicSeconds() - start_);
  }

  LocalTime Now() override {
    time_t t = time(nullptr);
    struct tm tm = {};
    localtime_r(&t, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec};
  }

 private:
  static long long MonotonicSeconds() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec;
  }

  long long start_;
};

Clock* installed = nullptr;

}  // namespace

Clock& CurrentClock() {
  static SystemClock system;
  return installed ? *installed : system;
}

void SetClock(Clock* clock) { installed = clock; }

}  // namespace platform
