#pragma once
// The base of MDI child windows built from a dialog template: the object is
// bound to its window from the window's WM_CREATE on, and the window's
// messages reach the object's WndProc through DOCWNDPROC. The object owns
// its window and holds it through a QPointer, so a window the MDI area
// destroys first (at exit) leaves nothing dangling.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <cstdint>

#include "ui/winmsg.h"

namespace ui {

class cDocWindow {
 public:
  cDocWindow() = default;
  cDocWindow(const cDocWindow&) = delete;
  cDocWindow& operator=(const cDocWindow&) = delete;
  virtual ~cDocWindow();

  virtual LRESULT WndProc(unsigned msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DoCmdMessage(WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT DoCreateMessage(WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT DoPaintMessage() = 0;

  // Registers the window class "cDocWindow" once; nonzero on success, also
  // when it was registered before.
  static int Register();
  static void Unregister();

  // The MDI child of template `szTemplate` in `client`, with its controls;
  // it starts minimized at the default position. 1 if created, else 0.
  int Create(const char* szTemplate, QMdiArea* client);
  // A bare MDI child of the class "cDocWindow" without controls.
  int Create(const char* szTitle, std::uint32_t style, int x, int y, int cx, int cy, QMdiArea* client);
  // Destroys the window; the object lives on.
  void Destroy();

  QMdiSubWindow* window() const { return hWnd; }
  QMdiArea* client() const { return hWndClient; }
  // The widget that holds the controls and is painted by DoPaintMessage.
  QWidget* ClientArea() const;

 protected:
  // Lets the window handle the message as it would with no object bound.
  LRESULT DefWindowProc(unsigned msg, WPARAM wParam, LPARAM lParam);

 private:
  // The frame and its client area, bound to this object by WM_CREATE, in
  // hWndClient; null when it can't be made or DoCreateMessage refuses.
  QWidget* NewWindow(const QString& title, std::uint32_t style, int cx, int cy);
  friend LRESULT DOCWNDPROC(QWidget* window, unsigned msg, WPARAM wParam, LPARAM lParam);
  QPointer<QMdiArea> hWndClient;
  QPointer<QMdiSubWindow> hWnd;
  // The client area, kept apart from the frame: WM_DESTROY comes while the
  // frame is already being destroyed, when it can no longer be asked.
  QPointer<QWidget> area_;
};

// The window procedure of the class "cDocWindow": binds the object on
// WM_CREATE (lParam), gives unbound windows the default handling, clears
// the binding on WM_DESTROY before the object sees it.
LRESULT DOCWNDPROC(QWidget* window, unsigned msg, WPARAM wParam, LPARAM lParam);
// The default handling of a document window's message.
LRESULT DefMDIChildProc(QWidget* window, unsigned msg, WPARAM wParam, LPARAM lParam);

constexpr const char* kDocWindowClass = "cDocWindow";

}  // namespace ui
