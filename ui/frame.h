#pragma once
// The frame window: the master's one top-level window. Its client area
// holds the job status strip at the top and the MDI client of the node
// windows below; it owns the poll timer, the main menu and accelerators,
// lays itself out, scrolls the MDI client by icon rows and pages, and turns
// its Close into the Exit command.
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/framelayout.h"
#include "ui/framemenu.h"
#include "ui/status.h"

namespace ui {

class cFrameWindow : public QMainWindow {
 public:
  using Runner = cFrameMenu::Runner;

  // The frame with the menu "VLNetMenu" and the accelerators "NETACCEL",
  // whose commands go to `run`, and the job status window with its figures
  // in `ledFont` (Status() is null when it can't be made). The timer is
  // made but not started.
  cFrameWindow(Runner run, const QFont& ledFont);
  ~cFrameWindow() override;

  cFrameMenu& Menu() { return *menu_; }
  QMdiArea* Client() const { return client_; }
  cStatusWindow* Status() const { return status_.get(); }
  QWidget* StatusStrip() const { return status_ ? status_->window() : nullptr; }
  QTimer& PollTimer() { return timer_; }

  // Gives the status strip `height` and moves the MDI client under it; the
  // node windows and their icons keep their place on the screen.
  void FollowStatusHeight(int height);
  int StatusHeight() const { return statusHeight_; }
  // The frame's least size for the strip's present height.
  QSize MinimumFrameSize() const;
  // Moves the MDI client's contents by request `code` (the thumb position
  // for SB_THUMBPOSITION): the scroll bar's position moves with them.
  void Scroll(ScrollCode code, int thumb = 0);
  // Lines the node windows' icons up along the MDI client's bottom edge.
  void ArrangeIcons();
  // Cascades or tiles the restored node windows above the icons' bottom row.
  void CascadeWindows();
  void TileWindows();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  void OnScrollAction(int action);

  Runner run_;
  std::unique_ptr<cFrameMenu> menu_;
  QWidget* area_;
  std::unique_ptr<cStatusWindow> status_;
  QPointer<QMdiArea> client_;
  QTimer timer_;
  int statusHeight_;
  bool scrolling_ = false;  // a step of ours sets the scroll bar
  bool following_ = false;  // the strip's height is being followed
};

}  // namespace ui
