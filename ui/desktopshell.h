#pragma once
// The desktop shell: the core's seam realised with the frame window. Error
// lines go to the error window, questions are modal dialogs owned by the
// frame, menu states go to the frame's menu, files open in the editor.
#include <QPointer>

#include "foundation/shell.h"
#include "ui/errorwindow.h"
#include "ui/frame.h"

namespace ui {

class DesktopShell : public Shell {
 public:
  DesktopShell() = default;

  // The frame the windows and questions belong to (null: messages have no
  // owner, before the frame exists). Creates the hidden error window.
  void AttachFrame(cFrameWindow* frame);
  cFrameWindow* Frame() const { return frame_; }
  cErrorWindow& ErrorWindow() { return errors_; }
  // While set, questions are not shown but answered as a service would
  // (OK, Yes, Yes to All, Requeue): the Exit a signal asks for.
  void SetUnattended(bool unattended) { unattended_ = unattended; }
  // The desktop's node factory: node windows in the frame's MDI client
  // (plain nodes while there is no frame).
  std::unique_ptr<Node> CreateNode(const char* name);

  void ShowErrorLine(const std::string& line) override;
  void ShowErrorWindow() override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskOkCancel(const std::string& caption, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  int AskQuestion(const std::string& title, const std::string& message, AM_OPTIONS options) override;
  int AskNodeDisconnect(const std::string& nodeName) override;
  void EnableMenuItem(int command, bool enabled) override;
  void CheckMenuItem(int command, bool checked) override;
  Node* ActiveNode() override;
  StatusView* StatusWindow() override;
  std::unique_ptr<ProgressMessage> OpenProgress(const std::string& text) override;
  void SetBusy(bool busy) override;
  int ShowFile(const std::string& editor, const std::string& path) override;

 private:
  QPointer<cFrameWindow> frame_;
  cErrorWindow errors_;
  int busy_ = 0;
  bool unattended_ = false;
};

}  // namespace ui
