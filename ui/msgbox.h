#pragma once
// The modeless progress message of long operations: the window of template
// "MSGBOX" with the application's icon and a text that each step replaces,
// an hourglass cursor while it is up, and a cancel flag the operation polls
// (set by the window's command 1, which Enter gives: its button is hidden).
#include <QPointer>
#include <QWidget>
#include <string>

#include "foundation/shell.h"
#include "foundation/usererror.h"
#include "ui/winmsg.h"

namespace ui {

class cMessageBox : public ProgressMessage {
 public:
  cMessageBox();
  explicit cMessageBox(const char* text);
  explicit cMessageBox(int stringId);
  ~cMessageBox() override;

  // Shows `text`, creating the window (and setting the hourglass) on the first message.
  void PutMessage(const char* text);
  void PutMessage(const std::string& text) override { PutMessage(text.c_str()); }
  // A printf-style message, cut to 255 characters; a format its arguments
  // don't fit is shown as it stands.
  template <typename... Args>
  void PutFmtMsg(const char* format, const Args&... args) {
    try {
      PutMessage(Limit(fmt::sprintf(format, args...)));
    } catch (const std::exception&) {
      PutMessage(Limit(format));
    }
  }
  // The same with string `id` as the format (nothing when there is none).
  template <typename... Args>
  void PutFmtMsg(int id, const Args&... args) {
    if (detail::UserErrorFormat(id)) PutMessage(Limit(MessageText(id, args...)));
  }

  // Nonzero once a message window got its cancel command.
  int Cancel() const { return bCancel ? 1 : 0; }
  bool Cancelled() override { return bCancel; }
  QWidget* window() const { return hWnd; }

 private:
  static std::string Limit(std::string text);
  friend LRESULT MSGDLGPROC(QWidget*, unsigned, WPARAM, LPARAM);
  static bool bCancel;  // shared by every message box, cleared by each construction
  QPointer<QWidget> hWnd;
  bool started_ = false;  // the first message came: window made, hourglass set
};

LRESULT MSGDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);

}  // namespace ui
