/*
 * Carries the master's messages, questions, menu changes and node creation to Qt windows. Much of
 * it hangs on frame_, which AttachFrame sets and clears: without a frame, menu changes are
 * dropped, nodes get no window and the getters return null. While unattended_ is set the questions
 * answer themselves; cDesktop turns this on around an exit asked for by a signal.
 */
#include "ui/desktopshell.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "foundation/menus.h"
#include "node/node.h"
#include "platform/spawn.h"
#include "ui/msgbox.h"
#include "ui/nodewin.h"
#include "ui/questions.h"

namespace ui {
namespace {

// The item the first error adds at the end of the "&Help" popup.
constexpr int kHelpPopup = 3;
constexpr const char* kShowErrors = "Show &Errors...";

// The progress message paints at each step: the work runs between events.
// Only painting and the window system's events are let through, never
// input, sockets or timers that could start a command or a cycle.
class PaintedProgress : public ProgressMessage {
 public:
  // box_ is built before this body runs, and the call reaches this class's own PutMessage, so the
  // first text is painted at once.
  explicit PaintedProgress(const std::string& text) { PutMessage(text); }
  void PutMessage(const std::string& text) override {
    box_.PutMessage(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  }
  bool Cancelled() override { return box_.Cancelled(); }

 private:
  cMessageBox box_;
};

}  // namespace

void DesktopShell::AttachFrame(cFrameWindow* frame) {
  frame_ = frame;
  if (!frame) return;
  errors_.Create(frame, [this] {
    // This can run long after AttachFrame returned, so it tests the frame again: it may have been
    // detached since.
    if (frame_) frame_->Menu().Append(kHelpPopup, kShowErrors, IDM_SHOWERRORS);
  });
}

void DesktopShell::ShowErrorLine(const std::string& line) {
  // Before the error window exists (the settings are read first) a line
  // goes to stderr rather than nowhere.
  if (!errors_.window()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  errors_.Show(line.c_str());
}

void DesktopShell::ShowErrorWindow() { errors_.Show(nullptr); }

void DesktopShell::ShowMessage(const std::string& caption, const std::string& text) {
  QMessageBox::warning(frame_, QString::fromStdString(caption), QString::fromStdString(text));
}

bool DesktopShell::AskOkCancel(const std::string& caption, const std::string& text) {
  if (unattended_) return true;
  return QMessageBox::warning(frame_, QString::fromStdString(caption), QString::fromStdString(text),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

bool DesktopShell::AskYesNo(const std::string& caption, const std::string& text) {
  if (unattended_) return true;
  return QMessageBox::warning(frame_, QString::fromStdString(caption), QString::fromStdString(text),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

int DesktopShell::AskQuestion(const std::string& title, const std::string& message, AM_OPTIONS options) {
  // The fixed answer is 2 for AM_MULTIPLE and 1 for any other option, and the caller can't tell it
  // from a user's choice.
  if (unattended_) return options == AM_MULTIPLE ? 2 : 1;
  return AskQuestionDialog(frame_, title, message, options);
}

int DesktopShell::AskNodeDisconnect(const std::string& nodeName) {
  return unattended_ ? 1 : AskNodeDisconnectDialog(frame_, nodeName);
}

// A change made with no frame is lost, not stored, so menu states have to be set after
// AttachFrame, the order cDesktop::Start keeps with MenuInit.
void DesktopShell::EnableMenuItem(int command, bool enabled) {
  if (frame_) frame_->Menu().Enable(command, enabled);
}

void DesktopShell::CheckMenuItem(int command, bool checked) {
  if (frame_) frame_->Menu().Check(command, checked);
}

// The caller owns the node. A null name becomes an empty one, as a std::string can't be made from
// null.
std::unique_ptr<Node> DesktopShell::CreateNode(const char* name) {
  if (!frame_) return std::make_unique<Node>(name ? name : "");
  return std::make_unique<cNodeWindow>(frame_->Client(), name ? name : "");
}

Node* DesktopShell::ActiveNode() { return frame_ ? ActiveNodeWindow(frame_->Client()) : nullptr; }

StatusView* DesktopShell::StatusWindow() { return frame_ ? frame_->Status() : nullptr; }

std::unique_ptr<ProgressMessage> DesktopShell::OpenProgress(const std::string& text) {
  return std::make_unique<PaintedProgress>(text);
}

void DesktopShell::SetBusy(bool busy) {
  if (busy) {
    // Calls nest, and Qt stacks override cursors, so just the outermost pair touches the cursor:
    // true, true, false leaves busy_ at 1 and the wait cursor on. A false too many is ignored.
    if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_ > 0 && --busy_ == 0) {
    QApplication::restoreOverrideCursor();
  }
}

int DesktopShell::ShowFile(const std::string& editor, const std::string& path) {
  // Program and path go as separate items, so a path with spaces isn't split here.
  return platform::StartProgram({editor, path});
}

}  // namespace ui
