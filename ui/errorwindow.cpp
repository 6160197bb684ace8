/*
 * Collects error lines in a dialog made once and only hidden when dismissed, so its list keeps
 * growing between showings. Create prepares the hidden dialog; Show raises it, breaks the text to
 * the list's width and reports the first line to the frame's callback.
 */
#include "ui/errorwindow.h"

#include <QFontMetrics>
#include <QListWidget>

#include "foundation/linebreak.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace ui {
namespace {
constexpr int kDarn = 1;
constexpr int kList = 16;
}  // namespace

LRESULT ERRDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: return 1;
    case WM_COMMAND:
      // Escape and the close box arrive as IDCANCEL and hide the window just as kDarn does.
      if (LOWORD(wParam) != kDarn && LOWORD(wParam) != IDCANCEL) return 0;
      dialog->hide();
      return 1;
    default: return 0;
  }
}

cErrorWindow::~cErrorWindow() {
  if (hWnd) DestroyWindow(hWnd);
}

bool cErrorWindow::Create(QWidget* frame, FirstLine firstLine) {
  firstLine_ = std::move(firstLine);
  hWnd = CreateDialogParam("ERRORS", frame, ERRDLGPROC, 0);
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(hWnd, kList))) {
    list->setTextElideMode(Qt::ElideNone);  // a line is broken to fit, never cut short
    list->setWordWrap(false);
    // The width lines are broken for stays the same as the list grows.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  return hWnd != nullptr;
}

void cErrorWindow::Show(const char* text) {
  if (!hWnd) return;
  hWnd->show();
  hWnd->raise();
  // A call without text ends here, so it doesn't use up the first-line callback.
  if (!text || !*text) return;
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(hWnd, kList))) {
    const QFontMetrics metrics(list->font());
    const TextMeasure measure = [&metrics](std::string_view piece) {
      return metrics.horizontalAdvance(QString::fromUtf8(piece.data(), static_cast<int>(piece.size())));
    };
    // The viewport width leaves out the scroll bar, which Create keeps always on.
    for (const std::string& line : BreakErrorText(text, list->viewport()->width(), measure)) {
      list->addItem(QString::fromStdString(line));
    }
    list->scrollToBottom();
  }
  if (!menuItemAdded_) {
    menuItemAdded_ = true;
    if (firstLine_) firstLine_();
  }
}

}  // namespace ui
