/*
 * Keeps a modeless progress window whose text each message replaces. The first message creates the
 * window and sets the wait cursor, and the destructor undoes both. The dialog procedure records a
 * cancel command in a static flag, which the running operation polls.
 */
#include "ui/msgbox.h"

#include <QGuiApplication>

#include "platform/strings.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace ui {
namespace {

constexpr int kTextId = 100;
constexpr int kCancelId = 1;
constexpr std::size_t kMaxFormatted = 255;
constexpr std::size_t kMaxLoaded = 400;

}  // namespace

bool cMessageBox::bCancel = false;

LRESULT MSGDLGPROC(QWidget*, unsigned msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return 1;
  if (msg == WM_COMMAND && LOWORD(wParam) == kCancelId) {
    cMessageBox::bCancel = true;
    return 1;
  }
  return 0;
}

cMessageBox::cMessageBox() { bCancel = false; }

cMessageBox::cMessageBox(const char* text) : cMessageBox() { PutMessage(text); }

cMessageBox::cMessageBox(int stringId) : cMessageBox() {
  const char* text = platform::LoadString(stringId);
  // An unknown id gives an empty text, which still opens the window.
  PutMessage(std::string(text ? text : "").substr(0, kMaxLoaded));
}

cMessageBox::~cMessageBox() {
  if (hWnd) DestroyWindow(hWnd);
  if (started_) QGuiApplication::restoreOverrideCursor();
}

void cMessageBox::PutMessage(const char* text) {
  if (!started_) {
    // Set even if creation fails: later messages don't try again, and the destructor still
    // restores the cursor overridden here.
    started_ = true;
    hWnd = CreateDialogParam("MSGBOX", nullptr, MSGDLGPROC, 0);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  if (hWnd) SetDlgItemText(hWnd, kTextId, QString::fromUtf8(text ? text : ""));
}

std::string cMessageBox::Limit(std::string text) {
  if (text.size() > kMaxFormatted) text.resize(kMaxFormatted);
  return text;
}

}  // namespace ui
