/*
 * Turns exit signals into a callback on the Qt event loop by way of a process-wide pipe, which one
 * ExitSignals can hold at a time.
 */
#include "ui/exitsignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace ui {
namespace {

int pipeFds[2] = {-1, -1};

void OnExitSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe may refuse the byte: those already waiting wake the notifier anyway.
  [[maybe_unused]] ssize_t written = write(pipeFds[1], &byte, 1);
  errno = saved;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

bool ExitSignals::Install(std::function<void()> onSignal) {
  if (pipeFds[0] >= 0 || pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  onSignal_ = std::move(onSignal);
  notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char bytes[64];
    // Emptied in full, so signals that piled up give one call; the non-blocking read ends the
    // loop.
    while (read(pipeFds[0], bytes, sizeof bytes) > 0) {
    }
    if (onSignal_) onSignal_();
  });
  SetHandler(OnExitSignal);
  return true;
}

ExitSignals::~ExitSignals() {
  if (!notifier_) return;
  // Handlers go first, so none writes to a closed pipe.
  SetHandler(SIG_DFL);
  notifier_.reset();
  close(pipeFds[0]);
  close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

}  // namespace ui
