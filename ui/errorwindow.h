#pragma once
// The error window: the modeless dialog "ERRORS" owned by the frame, hidden
// until the first error, whose list keeps every line added. A text wider
// than the list is broken at blanks by the list's own width and font.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/winmsg.h"

namespace ui {

class cErrorWindow {
 public:
  // Runs once, with the first line added: the frame adds "Show &Errors...".
  using FirstLine = std::function<void()>;

  cErrorWindow() = default;
  cErrorWindow(const cErrorWindow&) = delete;
  cErrorWindow& operator=(const cErrorWindow&) = delete;
  ~cErrorWindow();

  // Creates the hidden window owned by `frame`. False when it can't be made:
  // errors are then not shown.
  bool Create(QWidget* frame, FirstLine firstLine);
  // Shows the window and adds `text` (none: only shows it).
  void Show(const char* text);

  QWidget* window() const { return hWnd; }

 private:
  QPointer<QWidget> hWnd;
  FirstLine firstLine_;
  bool menuItemAdded_ = false;
};

LRESULT ERRDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);

}  // namespace ui
