#pragma once
// Installers that hold a fake clock or a shell for one test's lifetime.
#include "foundation/shell.h"
#include "platform/clock.h"
#include "tests/support/recordingshell.h"

namespace testing_support {

// Installs a platform::FakeClock; the system clock is back afterwards.
class ScopedFakeClock {
 public:
  ScopedFakeClock() { platform::SetClock(&clock); }
  explicit ScopedFakeClock(const platform::LocalTime& now) : ScopedFakeClock() { clock.now = now; }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
  ~ScopedFakeClock() { platform::SetClock(nullptr); }

  // Moves the tick count on by `seconds`.
  void Advance(std::uint32_t seconds) { clock.ticks += seconds; }

  platform::FakeClock clock;
};

// Installs a RecordingShell as the shell in use; the previous shell is back
// afterwards.
class ScopedShell {
 public:
  ScopedShell() : previous_(&TheShell()) { SetShell(&shell); }
  ScopedShell(const ScopedShell&) = delete;
  ScopedShell& operator=(const ScopedShell&) = delete;
  ~ScopedShell() { SetShell(previous_); }

  RecordingShell* operator->() { return &shell; }
  RecordingShell shell;

 private:
  Shell* previous_;
};

}  // namespace testing_support
