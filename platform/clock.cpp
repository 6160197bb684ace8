/*
 * Gives the program its time through one replaceable clock: the functions in the header ask
 * CurrentClock() on each call, so SetClock takes effect from the next call on.
 */
#include "platform/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// Reads CLOCK_MONOTONIC; ticks and milliseconds count from the first use of
// the clock.
class SystemClock : public Clock {
 public:
  SystemClock() : start_(Monotonic()) {}

  std::uint32_t TickSeconds() override {
    // Only whole seconds are subtracted, so a start at 5.9 s gives tick 1 already at 6.0 s.
    return static_cast<std::uint32_t>(Monotonic().tv_sec - start_.tv_sec);
  }

  std::uint64_t MonotonicMs() override {
    const timespec now = Monotonic();
    // The nanosecond part may be negative and still comes out right: from 5.9 s to 7.1 s is 2000 -
    // 800 = 1200 ms.
    return static_cast<std::uint64_t>((now.tv_sec - start_.tv_sec) * 1000 + (now.tv_nsec - start_.tv_nsec) / 1000000);
  }

  void SleepMs(std::uint32_t ms) override {
    const timespec pause = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
  }

  bool SleepMsOrUntilReadable(std::uint32_t ms, int fd) override {
    pollfd watched{fd, POLLIN, 0};
    // The cap keeps a large `ms` from turning into a negative timeout, with which poll would wait
    // without end.
    return poll(&watched, 1, static_cast<int>(std::min<std::uint32_t>(ms, INT32_MAX))) > 0 &&
           (watched.revents & POLLIN);
  }

  LocalTime Now() override {
    time_t t = time(nullptr);
    struct tm tm = {};
    localtime_r(&t, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec};
  }

 private:
  static timespec Monotonic() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
  }

  timespec start_;
};

Clock* installed = nullptr;

}  // namespace

Clock& CurrentClock() {
  static SystemClock system;
  return installed ? *installed : system;
}

void SetClock(Clock* clock) { installed = clock; }

}  // namespace platform
