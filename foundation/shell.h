#pragma once
// The seam between the core and a user interface. The core calls these in the
// few places where it needs a user; the desktop shell, the console shell and
// the tests implement them.
#include <memory>
#include <string>

class Job;
class Node;

// Options of the Yes / Yes to All / No / Cancel question.
enum AM_OPTIONS { AM_RESET = 0, AM_SINGLE = 1, AM_MULTIPLE = 2 };

// The job status window as the core sees it (cStatusWindow implements it).
class StatusView {
 public:
  virtual ~StatusView() = default;
  virtual void AddJob(Job* job) = 0;
  virtual void RemoveJob(Job* job) = 0;
  virtual void UpdateJobDisplay(Job* job) = 0;
  virtual void SetNetStatus(int processing, int force) = 0;
  virtual Job* GetSelectedJob() = 0;
  // Column `id` shown (1) or hidden (0); `on` -1 only asks, 0 or 1 sets.
  virtual int ColumnEnabled(int id, int on) = 0;
};

// A modeless progress message with a cancel flag (cMessageBox).
class ProgressMessage {
 public:
  virtual ~ProgressMessage() = default;
  virtual void PutMessage(const std::string& text) = 0;
  // True once the user asked to cancel the long work.
  virtual bool Cancelled() = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // One formatted error line, unwrapped.
  virtual void ShowErrorLine(const std::string& line) = 0;
  // Shows the error window without adding a line.
  virtual void ShowErrorWindow() = 0;
  // A message box with only an OK button (start-up refusals and notices).
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // OK / Cancel question; true for OK.
  virtual bool AskOkCancel(const std::string& caption, const std::string& text) = 0;
  // Yes / No question; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // The question dialog of AskMultiple: returns 1 Yes, 2 Yes to All, 3 No,
  // 4 Cancel, 0 when it could not be shown.
  virtual int AskQuestion(const std::string& title, const std::string& message, AM_OPTIONS options) = 0;
  // "Confirm Node Disconnect": 1 Requeue, 2 Abort, 3 Cancel.
  virtual int AskNodeDisconnect(const std::string& nodeName) = 0;
  // Menu items by command number.
  virtual void EnableMenuItem(int command, bool enabled) = 0;
  virtual void CheckMenuItem(int command, bool checked) = 0;
  // The node whose window is active (the console names one per command), or null.
  virtual Node* ActiveNode() = 0;
  // The job status window, or null when there is none.
  virtual StatusView* StatusWindow() = 0;
  // Opens a progress message showing `text`; it closes when dropped.
  virtual std::unique_ptr<ProgressMessage> OpenProgress(const std::string& text) = 0;
  virtual void SetBusy(bool busy) = 0;
  // Shows a formatted log file with the configured editor. Returns 0 or errno.
  virtual int ShowFile(const std::string& editor, const std::string& path) = 0;
};

// The shell in use (never null once the program has set one; tests set theirs).
Shell& TheShell();
void SetShell(Shell* shell);
