/*
 * Ties a C++ object to a modeless dialog: Create passes the object as the WM_INITDIALOG parameter,
 * DLGWNDPROC stores it in the dialog's object word and from then on calls its virtual WndProc. A
 * class named by the template has to be registered before Create.
 */
#include "ui/dlgcls.h"

#include "ui/dialog.h"
#include "ui/windowclass.h"

namespace ui {
namespace {

bool& Registered() {
  static bool registered = false;
  return registered;
}

}  // namespace

LRESULT DLGWNDPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam) {
  auto* object = static_cast<cDialogWindow*>(GetDialogObject(dialog));
  if (!object && msg == WM_INITDIALOG && lParam) {
    object = reinterpret_cast<cDialogWindow*>(lParam);
    // Set here as well as in Create, so that WndProc can already use window() during
    // WM_INITDIALOG.
    object->hWnd = dialog;
    SetDialogObject(dialog, object);
  }
  if (!object) return 0;
  if (msg == WM_DESTROY) SetDialogObject(dialog, nullptr);  // later messages get 0
  return object->WndProc(msg, wParam, lParam);
}

cDialogWindow::cDialogWindow(QWidget* parent) : hWndParent(parent) {}

cDialogWindow::~cDialogWindow() {
  // The derived part is gone by now, so WM_DESTROY reaches this class's WndProc and not an
  // override.
  if (hWnd) DestroyWindow(hWnd);
}

LRESULT cDialogWindow::WndProc(unsigned msg, WPARAM, LPARAM) {
  if (msg == WM_DESTROY) hWnd = nullptr;
  return 0;
}

int cDialogWindow::Register(const char* szClass, const char* szBaseClass) {
  if (Registered()) return 1;
  const WindowClass* base = FindWindowClass(szBaseClass);
  if (!base) return 0;
  WindowClass clone = *base;
  clone.name = szClass;
  Registered() = RegisterWindowClass(clone);
  return Registered() ? 1 : 0;
}

void cDialogWindow::Unregister(const char* szClass) {
  if (!Registered()) return;
  UnregisterWindowClass(szClass);
  Registered() = false;
}

int cDialogWindow::Create(const char* szTemplate, QWidget* parent) {
  if (parent) hWndParent = parent;
  QWidget* dialog = CreateDialogParam(szTemplate, hWndParent, DLGWNDPROC, reinterpret_cast<LPARAM>(this));
  hWnd = dialog;
  return dialog ? 1 : 0;
}

}  // namespace ui
