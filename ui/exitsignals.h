#pragma once
// SIGINT and SIGTERM as events of the Qt loop: the handler only writes a
// byte into a pipe whose reading end a socket notifier watches, so the
// Exit they ask for runs between events like any command.
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace ui {

class ExitSignals {
 public:
  // Installs the handlers; `onSignal` runs from the loop after each signal.
  // False when the pipe can't be made (the signals then keep their default).
  bool Install(std::function<void()> onSignal);
  // Puts the default handlers back and closes the pipe.
  ~ExitSignals();

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onSignal_;
};

}  // namespace ui
