/*
 * Stores the arguments of each call in public lists, maps and counters that a test reads
 * afterwards. The asking methods share one order: record the question, run whileAsking if it is
 * set, then take an answer from the queue for that kind of question. Progress objects write back
 * into the shell that made them, so their texts follow the opening text in one list.
 */
#include "tests/support/recordingshell.h"

#include <cstdio>

namespace testing_support {
namespace {

// Removes the answer it returns, so each scripted answer serves one question: with {false} queued
// and fallback true, the first call gives false and the second true.
template <typename T>
T TakeOr(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T value = queue.front();
  queue.pop_front();
  return value;
}

// Writes what it is told into the shell that opened it.
class RecordingProgress : public ProgressMessage {
 public:
  explicit RecordingProgress(RecordingShell& shell) : shell_(shell) {}
  void PutMessage(const std::string& text) override { shell_.progressTexts.push_back(text); }
  bool Cancelled() override { return shell_.cancelProgress; }

 private:
  // Held by reference, so the shell must outlive the progress objects it hands out.
  RecordingShell& shell_;
};

// Length of the "HH:MM:SS #NNN: " prefix of an error line.
constexpr std::size_t kPrefixLength = 15;

}  // namespace

void RecordingShell::ShowErrorLine(const std::string& line) { errorLines.push_back(line); }

void RecordingShell::ShowErrorWindow() { ++errorWindowShown; }

void RecordingShell::ShowMessage(const std::string& caption, const std::string& text) {
  messages.push_back({caption, text});
}

bool RecordingShell::AskOkCancel(const std::string& caption, const std::string& text) {
  questions.push_back({"okcancel", caption, text});
  // The question is already recorded here, so the callback can inspect it, and an answer it queues
  // now can still be taken below.
  if (whileAsking) whileAsking();
  return TakeOr(okCancelAnswers, true);
}

bool RecordingShell::AskYesNo(const std::string& caption, const std::string& text) {
  questions.push_back({"yesno", caption, text});
  if (whileAsking) whileAsking();
  return TakeOr(yesNoAnswers, true);
}

int RecordingShell::AskQuestion(const std::string& title, const std::string& message,
                                AM_OPTIONS options) {
  questions.push_back({"multiple", title, message, options});
  if (whileAsking) whileAsking();
  return TakeOr(questionAnswers, 1);
}

int RecordingShell::AskNodeDisconnect(const std::string& nodeName) {
  questions.push_back({"disconnect", "", nodeName});
  if (whileAsking) whileAsking();
  return TakeOr(disconnectAnswers, 1);
}

void RecordingShell::EnableMenuItem(int command, bool enabled) { menuEnabled[command] = enabled; }

void RecordingShell::CheckMenuItem(int command, bool checked) { menuChecked[command] = checked; }

std::unique_ptr<ProgressMessage> RecordingShell::OpenProgress(const std::string& text) {
  progressTexts.push_back(text);
  return std::make_unique<RecordingProgress>(*this);
}

void RecordingShell::SetBusy(bool on) {
  ++busyCalls;
  busy = on;
}

int RecordingShell::ShowFile(const std::string& editor, const std::string& path) {
  shownFiles.push_back({editor, path});
  return showFileResult;
}

std::vector<std::string> RecordingShell::ErrorTexts() const {
  std::vector<std::string> texts;
  // A line shorter than the prefix is kept whole; one of exactly 15 characters gives an empty
  // text.
  for (const std::string& line : errorLines)
    texts.push_back(line.size() >= kPrefixLength ? line.substr(kPrefixLength) : line);
  return texts;
}

bool RecordingShell::HasError(int id) const {
  char number[8];
  // Pads to three places with spaces, so 7 becomes "#  7: ". These six characters are compared at
  // offset 9, just after "HH:MM:SS ".
  std::snprintf(number, sizeof number, "#%3d: ", id);
  for (const std::string& line : errorLines)
    if (line.size() >= kPrefixLength && line.compare(9, 6, number) == 0) return true;
  return false;
}

void RecordingShell::Clear() {
  errorLines.clear();
  errorWindowShown = 0;
  messages.clear();
  questions.clear();
  menuEnabled.clear();
  menuChecked.clear();
  progressTexts.clear();
  busyCalls = 0;
  busy = false;
  shownFiles.clear();
}

}  // namespace testing_support
