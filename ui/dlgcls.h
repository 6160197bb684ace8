#pragma once
// The base of modeless dialogs of a private class cloned from the kit's
// dialog class: the object is bound to its dialog from WM_INITDIALOG on and
// the dialog's messages reach the object's WndProc through DLGWNDPROC. The
// object owns its dialog and holds it through a QPointer.
#include <QPointer>
#include <QWidget>
#include <string>

#include "ui/winmsg.h"

namespace ui {

class cDialogWindow {
 public:
  explicit cDialogWindow(QWidget* hWndParent);
  cDialogWindow(const cDialogWindow&) = delete;
  cDialogWindow& operator=(const cDialogWindow&) = delete;
  virtual ~cDialogWindow();

  // Handles what the derived class doesn't: clears the binding on
  // WM_DESTROY; 0 (not handled) for every message.
  virtual LRESULT WndProc(unsigned msg, WPARAM wParam, LPARAM lParam);

  // Registers `szClass` as a clone of `szBaseClass` once; nonzero on
  // success, also when registered before; 0 when the base class is missing.
  static int Register(const char* szClass, const char* szBaseClass);
  static void Unregister(const char* szClass);

  // Creates the modeless dialog of template `szTemplate`; a null parent
  // keeps the one given to the constructor. 1 on success, else 0.
  int Create(const char* szTemplate, QWidget* hWndParent = nullptr);

  QWidget* window() const { return hWnd; }

 private:
  friend LRESULT DLGWNDPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);
  QPointer<QWidget> hWndParent;
  QPointer<QWidget> hWnd;
};

// The dialog procedure of every cDialogWindow: binds the object on
// WM_INITDIALOG (lParam), answers 0 while none is bound, clears the binding
// on WM_DESTROY before the object sees it.
LRESULT DLGWNDPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);

}  // namespace ui
