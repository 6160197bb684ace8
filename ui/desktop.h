#pragma once
// The desktop master inside a running QApplication: the start-up after the
// settings and the exclusive check (classes, LED font, frame window, error
// window, menu states, the restart of the job list, then the poll timer),
// the commands of the main menu, and the ordered end.
#include <memory>
#include <optional>

#include "job/outputdeletion.h"
#include "ui/desktopshell.h"
#include "ui/exitsignals.h"
#include "ui/frame.h"
#include "ui/ledfont.h"

namespace ui {

class cDesktop {
 public:
  // The shell is set at once, so the start-up's messages are shown.
  cDesktop();
  ~cDesktop();
  cDesktop(const cDesktop&) = delete;
  cDesktop& operator=(const cDesktop&) = delete;

  // Builds the windows, takes up the jobs of the job list and starts the
  // poll timer. False when a class, the font or the frame can't be had
  // (the font failures say so).
  bool Start();
  // Performs command `id` of the main menu.
  void DoCommands(unsigned id);
  // Exit asked from outside (a signal): every node is disconnected, tasks
  // requeued, with no question. Waits while a command or a modal dialog is
  // under way, and never runs inside a poll cycle.
  void RequestExit();
  // Runs the event loop until the program ends; the exit code.
  int Run();
  // True once Exit has ended the program (the loop is told to stop).
  bool Ended() const { return ended_; }

  DesktopShell& Shell() { return shell_; }
  cFrameWindow* Frame() const { return frame_.get(); }
  ExitSignals& Signals() { return signals_; }
  // The LED font of the node and status windows.
  const QFont& LedFont() const { return led_->font; }

 private:
  void EndProgram();
  void SetTimer(unsigned ms);
  static void SetPollTimer(unsigned ms);

  DesktopShell shell_;
  std::unique_ptr<cFrameWindow> frame_;
  // Freed outputs are deleted beside the poll cycles while the master runs.
  std::optional<BackgroundDeletion> deletion_;
  std::optional<ui::LedFont> led_;
  ExitSignals signals_;
  bool kitRegistered_ = false;
  bool classesRegistered_ = false;
  bool ended_ = false;
  bool exitPending_ = false;
  int commandDepth_ = 0;
};

}  // namespace ui
