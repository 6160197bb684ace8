#pragma once
// The console shell: the master without a window system. Error lines and
// message boxes go to the error stream, one line each; questions get fixed
// answers (OK for Exit, Yes for a job's deletion, Yes to All for a series,
// Requeue for a node's disconnect unless the command asked for Abort); a
// formatted log is not opened in an editor, its path is the command's answer.
#include <iosfwd>
#include <string>

#include "foundation/shell.h"

class ConsoleShell : public Shell {
 public:
  // Answers go to `out`, error lines and messages to `err`.
  ConsoleShell(std::ostream& out, std::ostream& err);

  // Sends the answers to `out` from now on (the answer of the command that
  // runs); returns the stream they went to before.
  std::ostream& AnswerTo(std::ostream& out);

  void ShowErrorLine(const std::string& line) override;
  void ShowErrorWindow() override {}
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskOkCancel(const std::string&, const std::string&) override { return true; }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  int AskQuestion(const std::string& title, const std::string& message, AM_OPTIONS options) override;
  int AskNodeDisconnect(const std::string& nodeName) override;
  void EnableMenuItem(int, bool) override {}
  void CheckMenuItem(int, bool) override {}
  Node* ActiveNode() override { return activeNode_; }
  StatusView* StatusWindow() override { return nullptr; }
  std::unique_ptr<ProgressMessage> OpenProgress(const std::string& text) override;
  void SetBusy(bool) override {}
  // Prints `path` alone on a line of the answers; the editor is not started
  // (a service has no display to show it on). Always 0.
  int ShowFile(const std::string& editor, const std::string& path) override;

  // The node the next Disconnect Node command acts on, and whether a task it
  // holds is requeued (true) or aborted.
  void SelectNode(Node* node, bool requeue);
  // The number of files ShowFile printed so far.
  int FilesShown() const { return filesShown_; }

 private:
  std::ostream* out_;
  std::ostream& err_;
  Node* activeNode_ = nullptr;
  bool requeue_ = true;
  int filesShown_ = 0;
};
