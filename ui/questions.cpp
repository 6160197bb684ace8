/*
 * Runs two modal questions and turns the way each one was closed into a small answer number. The
 * Ask functions pass the address of their data through DialogBoxParam's LPARAM, the dialog
 * procedures read it back on WM_INITDIALOG, and EndDialog carries out a button's id or the Cancel
 * answer. The Ask functions then check that number, so a caller gets only the answers listed for
 * its question.
 */
#include "ui/questions.h"

#include <QKeyEvent>
#include <fmt/printf.h>

#include "ui/controls.h"
#include "ui/dialog.h"

namespace ui {
namespace {

constexpr int kYes = 1, kYesToAll = 2, kNo = 3, kCancel = 4;
constexpr int kMessage = 50;
constexpr int kNodeText = 32;
constexpr int kRequeue = 1, kNodeCancel = 3;

// Holds pointers, not copies: the caller's strings must live until the modal DialogBoxParam call
// returns, which AskQuestionDialog's reference parameters ensure.
struct Question {
  const std::string* title;
  const std::string* message;
  AM_OPTIONS options;
};

// Escape answers Cancel. The dialog manager turns Escape into command 2,
// which in these dialogs is a button of its own (Yes to All, Abort); so the
// key is taken before it gets there.
class EscapeCancels : public QObject {
 public:
  EscapeCancels(QWidget* dialog, int answer) : QObject(dialog), dialog_(dialog), answer_(answer) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
    EndDialog(dialog_, answer_);
    // True consumes the key, so the dialog's own Escape handling doesn't run after EndDialog.
    return true;
  }

 private:
  QWidget* dialog_;
  int answer_;
};

}  // namespace

LRESULT ASKDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      const auto* q = reinterpret_cast<const Question*>(lParam);
      if (!q->title->empty()) SetWindowText(dialog, QString::fromStdString(*q->title));
      SetDlgItemText(dialog, kMessage, QString::fromStdString(*q->message));
      if (QWidget* all = GetDlgItem(dialog, kYesToAll)) all->setEnabled(q->options == AM_MULTIPLE);
      // The dialog is the filter's QObject parent and deletes it.
      dialog->installEventFilter(new EscapeCancels(dialog, kCancel));
      return 1;
    }
    case WM_COMMAND: {
      const unsigned id = LOWORD(wParam);
      // The button ids are the answers themselves, so no mapping is needed; other ids are left
      // unhandled.
      if (id < kYes || id > kCancel) return 0;
      EndDialog(dialog, static_cast<int>(id));
      return 1;
    }
    case WM_CLOSE:
      EndDialog(dialog, kCancel);
      return 1;
    default: return 0;
  }
}

LRESULT NDISCDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      const auto* name = reinterpret_cast<const std::string*>(lParam);
      // The control's own text is the printf format, so it must be read before the result replaces
      // it.
      const std::string format = GetDlgItemText(dialog, kNodeText).left(128).toStdString();
      std::string text;
      try {
        text = fmt::sprintf(format, *name);
      } catch (const std::exception&) {
        text = format;  // a template whose text takes no name shows as it stands
      }
      SetDlgItemText(dialog, kNodeText, QString::fromStdString(text));
      dialog->installEventFilter(new EscapeCancels(dialog, kNodeCancel));
      return 1;
    }
    case WM_COMMAND: {
      const unsigned id = LOWORD(wParam);
      // Any id from 1 to 9 closes the dialog, but AskNodeDisconnectDialog reduces the result: id 7
      // comes out as 3.
      if (id < 1 || id > 9) return 0;
      EndDialog(dialog, static_cast<int>(id));
      return 1;
    }
    case WM_CLOSE:
      EndDialog(dialog, kNodeCancel);
      return 1;
    default: return 0;
  }
}

int AskQuestionDialog(QWidget* frame, const std::string& title, const std::string& message, AM_OPTIONS options) {
  Question q{&title, &message, options};
  const int answer = DialogBoxParam("JOBDEL", frame, ASKDLGPROC, reinterpret_cast<LPARAM>(&q));
  return answer >= kYes && answer <= kCancel ? answer : 0;
}

int AskNodeDisconnectDialog(QWidget* frame, const std::string& nodeName) {
  const int answer = DialogBoxParam("NODEDISC", frame, NDISCDLGPROC, reinterpret_cast<LPARAM>(&nodeName));
  // Whatever isn't Requeue or Abort counts as Cancel, a dialog that failed to show included.
  return answer == kRequeue || answer == 2 ? answer : kNodeCancel;
}

}  // namespace ui
