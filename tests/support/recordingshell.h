#pragma once
// A shell for tests: records what the core shows and asks, and answers the
// questions from scripted queues (or with the console's defaults when a
// queue is empty: Requeue, Yes, OK).
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/shell.h"

namespace testing_support {

class RecordingShell : public Shell {
 public:
  // One question as it was asked.
  struct Question {
    std::string kind;  // "okcancel", "yesno", "multiple" or "disconnect"
    std::string caption;
    std::string text;
    AM_OPTIONS options = AM_RESET;
  };
  struct Message {
    std::string caption;
    std::string text;
  };
  struct ShownFile {
    std::string editor;
    std::string path;
  };

  void ShowErrorLine(const std::string& line) override;
  void ShowErrorWindow() override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskOkCancel(const std::string& caption, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  int AskQuestion(const std::string& title, const std::string& message, AM_OPTIONS options) override;
  int AskNodeDisconnect(const std::string& nodeName) override;
  void EnableMenuItem(int command, bool enabled) override;
  void CheckMenuItem(int command, bool checked) override;
  Node* ActiveNode() override { return activeNode; }
  StatusView* StatusWindow() override { return statusWindow; }
  std::unique_ptr<ProgressMessage> OpenProgress(const std::string& text) override;
  void SetBusy(bool busy) override;
  int ShowFile(const std::string& editor, const std::string& path) override;

  // The error text of every line, without its "HH:MM:SS #NNN: " prefix.
  std::vector<std::string> ErrorTexts() const;
  // True when some error line has the number `id`.
  bool HasError(int id) const;
  // Forgets every recorded call (the scripted answers stay).
  void Clear();

  // Recorded calls.
  std::vector<std::string> errorLines;
  int errorWindowShown = 0;
  std::vector<Message> messages;
  std::vector<Question> questions;
  std::map<int, bool> menuEnabled;  // last state per command
  std::map<int, bool> menuChecked;
  std::vector<std::string> progressTexts;  // opening texts and PutMessage texts
  int busyCalls = 0;
  bool busy = false;
  std::vector<ShownFile> shownFiles;

  // Scripted answers, taken from the front; the default when empty.
  std::deque<bool> okCancelAnswers;    // default true (OK)
  std::deque<bool> yesNoAnswers;       // default true (Yes)
  std::deque<int> questionAnswers;     // default 1 (Yes)
  std::deque<int> disconnectAnswers;   // default 1 (Requeue)

  // Runs while each question is up, before it is answered: what the poll
  // cycles do while a dialog waits for the operator.
  std::function<void()> whileAsking;

  // Set by tests.
  Node* activeNode = nullptr;
  StatusView* statusWindow = nullptr;
  bool cancelProgress = false;  // what every progress message's Cancelled() says
  int showFileResult = 0;};

}  // namespace testing_support
