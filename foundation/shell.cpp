#include "foundation/shell.h"

#include <cstdio>

#include "platform/spawn.h"

namespace {

// The shell in use until a program sets its own: error lines and messages go
// to stderr, questions get the console's fixed answers.
class DefaultShell : public Shell {
 public:
  void ShowErrorLine(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }
  void ShowErrorWindow() override {}
  void ShowMessage(const std::string&, const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  bool AskOkCancel(const std::string&, const std::string&) override { return true; }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  // Yes to All for a series, Yes for a single question.
  int AskQuestion(const std::string&, const std::string&, AM_OPTIONS options) override {
    return options == AM_MULTIPLE ? 2 : 1;
  }
  int AskNodeDisconnect(const std::string&) override { return 1; }  // Requeue
  void EnableMenuItem(int, bool) override {}
  void CheckMenuItem(int, bool) override {}
  Node* ActiveNode() override { return nullptr; }
  StatusView* StatusWindow() override { return nullptr; }
  std::unique_ptr<ProgressMessage> OpenProgress(const std::string&) override {
    return std::make_unique<SilentProgress>();
  }
  void SetBusy(bool) override {}
  int ShowFile(const std::string& editor, const std::string& path) override {
    return platform::StartProgram({editor, path});
  }

 private:
  class SilentProgress : public ProgressMessage {
   public:
    void PutMessage(const std::string&) override {}
    bool Cancelled() override { return false; }
  };
};

DefaultShell defaultShell;
Shell* currentShell = &defaultShell;

}  // namespace

Shell& TheShell() { return *currentShell; }

void SetShell(Shell* shell) { currentShell = shell ? shell : &defaultShell; }
