#pragma once
// A fake clock for a program that runs on a thread of its own while the test
// plays its peer: each sleep of the program moves the clock on and then waits
// until the test lets it go on, so the test looks at and changes shared files
// only while the program stands still. Nothing depends on real time.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace testing_support {

class SteppedClock : public platform::Clock {
 public:
  // Installs the clock and runs `program` on its own thread. `stop` asks the
  // program to end; the destructor calls it when the program still runs.
  SteppedClock(std::function<void()> program, std::function<void()> stop);
  SteppedClock(const SteppedClock&) = delete;
  SteppedClock& operator=(const SteppedClock&) = delete;
  // Stops the program, lets it run to its end and restores the system clock.
  ~SteppedClock() override;

  // Lets the program run, one sleep at a time, until `done()` holds (it is
  // checked only while the program sleeps or after it ended, and must not
  // read this clock). False when the program ended or `limitMs` of its time
  // passed first.
  bool RunUntil(const std::function<bool()>& done, std::uint64_t limitMs = 60000);
  // Lets the program run to its end.
  void Finish();

  std::uint32_t TickSeconds() override;
  platform::LocalTime Now() override { return {}; }
  std::uint64_t MonotonicMs() override;
  void SleepMs(std::uint32_t ms) override;

 private:
  std::function<void()> stop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t ms_ = 0;
  bool asleep_ = false;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace testing_support
