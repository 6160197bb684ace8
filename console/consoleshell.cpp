/*
 * Stands in for a window shell: text goes to one of two streams and questions get a fixed reply at
 * once, so no caller waits for an operator. SelectNode must run before a node's disconnect,
 * because AskNodeDisconnect replies from the flag stored there.
 */
#include "console/consoleshell.h"

#include <ostream>
#include <utility>

#include "base/oneline.h"

namespace {

// The console has no progress window; long work shows nothing.
class SilentProgress : public ProgressMessage {
 public:
  void PutMessage(const std::string&) override {}
  bool Cancelled() override { return false; }
};

}  // namespace

ConsoleShell::ConsoleShell(std::ostream& out, std::ostream& err) : out_(&out), err_(err) {}

// Only the address is kept, so `out` must outlive its use here; a caller passes the returned
// stream back in to restore it.
std::ostream& ConsoleShell::AnswerTo(std::ostream& out) { return *std::exchange(out_, &out); }

void ConsoleShell::ShowErrorLine(const std::string& line) { err_ << OneLine(line) << std::endl; }

void ConsoleShell::ShowMessage(const std::string&, const std::string& text) {
  err_ << text << std::endl;
}

int ConsoleShell::AskQuestion(const std::string&, const std::string&, AM_OPTIONS options) {
  return options == AM_MULTIPLE ? 2 : 1;  // Yes to All for a series, else Yes
}

// 1 requeues the task the node holds, 2 aborts it.
int ConsoleShell::AskNodeDisconnect(const std::string&) { return requeue_ ? 1 : 2; }

std::unique_ptr<ProgressMessage> ConsoleShell::OpenProgress(const std::string&) {
  return std::make_unique<SilentProgress>();
}

int ConsoleShell::ShowFile(const std::string&, const std::string& path) {
  *out_ << OneLine(path) << std::endl;
  ++filesShown_;
  return 0;
}

void ConsoleShell::SelectNode(Node* node, bool requeue) {
  activeNode_ = node;
  requeue_ = requeue;
}
