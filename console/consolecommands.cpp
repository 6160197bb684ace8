#include "console/consolecommands.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <vector>

#include "base/oneline.h"
#include "console/consoleshell.h"
#include "console/farmlists.h"
#include "core/commands.h"
#include "foundation/globals.h"
#include "foundation/menus.h"
#include "job/jobcont.h"
#include "job/jobmove.h"
#include "log/completedlogs.h"
#include "log/joblist.h"
#include "log/savelog.h"
#include "node/nodecont.h"
#include "platform/number.h"

namespace {

constexpr const char* kCommandList =
    "process, accept, stop, restart, delete, requeue, log, errors, move, disconnect, "
    "disconnect-all, jobs, nodes, completed, exit";

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A job or node name as typed: at most 8 characters, or it names nothing.
bool FitsName(const std::string& name) { return !name.empty() && name.size() <= 8; }

Job* FindJob(const std::string& name) { return FitsName(name) ? Jobs.Find(name.c_str()) : nullptr; }

Node* FindNode(const std::string& name) {
  if (!FitsName(name)) return nullptr;
  Node* node = Nodes[name.c_str()];
  return node && !node->bDisconnecting ? node : nullptr;
}

// The row a `move` sends the job at `row` to, of `count` rows: up, down,
// top, bottom or a row number from 1 (beyond the last: the last). False when
// `where` is none of these.
bool MoveTarget(const std::string& where, long row, long count, long& to) {
  if (where == "up") to = row - 1;
  else if (where == "down") to = row + 1;
  else if (where == "top") to = 0;
  else if (where == "bottom") to = count - 1;
  else if (std::uint64_t n = 0; platform::ParseNumber(where, LONG_MAX, n) && n >= 1) to = static_cast<long>(n) - 1;
  else return false;
  return true;
}

void ListCompleted(std::ostream& out) {
  const std::string dir = LogsDirectory();
  for (const CompletedLog& log : ListCompletedLogs(dir))
    out << OneLine(log.file) << '\t' << CompletedLogDate(log) << '\t' << CompletedLogTime(log) << '\t'
        << OneLine(dir + "/" + log.file) << '\n';
}

// The list command `verb` with its arguments: "jobs" or "nodes", each with
// "--json" or without, and "completed". False when it is no list command;
// `error` is set when its arguments are wrong.
bool List(const std::string& verb, const std::vector<std::string>& words, std::ostream& out, std::string& error) {
  const bool json = words.size() == 2 && words[1] == "--json";
  if (verb == "completed") {
    if (words.size() != 1) error = "completed takes no argument";
    else ListCompleted(out);
  } else if (verb == "jobs" || verb == "nodes") {
    if (words.size() != 1 && !json) error = "usage: " + verb + " [--json]";
    else if (verb == "jobs") json ? PrintJobsJson(JobRows(), out) : PrintJobLines(JobRows(), out);
    else json ? PrintNodesJson(NodeRows(), out) : PrintNodeLines(NodeRows(), out);
  } else {
    return false;
  }
  return true;
}

// "on" or "off" into `on`; false for anything else.
bool OnOff(const std::string& word, bool& on) {
  if (word == "on") on = true;
  else if (word == "off") on = false;
  else return false;
  return true;
}

// The job command of a word, or 0.
unsigned JobCommand(const std::string& word) {
  if (word == "stop") return IDM_STOPJOB;
  if (word == "restart") return IDM_RESTARTJOB;
  if (word == "delete") return IDM_DELETEJOB;
  if (word == "requeue") return IDM_REDOERRS;
  if (word == "log") return IDM_VIEWLOG;
  if (word == "errors") return IDM_VIEWERRS;
  return 0;
}

// Runs the command; returns the error text, or empty when it ran.
std::string Run(const std::vector<std::string>& words, ConsoleShell& shell, std::ostream& out,
                int& outcome) {
  const std::string& verb = words[0];
  const std::size_t args = words.size() - 1;
  if (verb == "process" || verb == "accept") {
    bool on = false;
    if (args != 1 || !OnOff(words[1], on)) return "usage: " + verb + " on|off";
    const bool process = verb == "process";
    const bool now = (process ? bCanProcessJobs : bCanAddJobs) != 0;
    if (on != now) DoCoreCommand(process ? IDM_PROCESSJOBS : IDM_ACCEPTJOBS, nullptr);
    return {};
  }
  if (unsigned command = JobCommand(verb)) {
    if (args != 1) return "usage: " + verb + " JOB";
    Job* job = FindJob(words[1]);
    if (!job) return "no job '" + OneLine(words[1]) + "'";
    const int shown = shell.FilesShown();
    DoCoreCommand(command, job);
    const bool showsLog = command == IDM_VIEWLOG || command == IDM_VIEWERRS;
    if (showsLog && shell.FilesShown() == shown) return "no formatted log written for " + words[1];
    return {};
  }
  if (verb == "move") {
    if (args != 2) return "usage: move JOB up|down|top|bottom|N";
    Job* job = FindJob(words[1]);
    if (!job) return "no job '" + OneLine(words[1]) + "'";
    const long row = RowOf(Jobs, job);
    long to = row;
    if (!MoveTarget(words[2], row, Jobs.lCount, to)) return "usage: move JOB up|down|top|bottom|N";
    MoveJobRow(Jobs, row, to);
    RecordJobList();  // the job list holds the new order, as after a drag
    return {};
  }
  if (std::string error; List(verb, words, out, error)) return error;
  if (verb == "disconnect") {
    if (args < 1 || args > 2 || (args == 2 && words[2] != "requeue" && words[2] != "abort"))
      return "usage: disconnect NODE [requeue|abort]";
    Node* node = FindNode(words[1]);
    if (!node) return "no node '" + OneLine(words[1]) + "'";
    shell.SelectNode(node, args == 1 || words[2] == "requeue");
    DoCoreCommand(IDM_DISCONNECT, nullptr);
    shell.SelectNode(nullptr, true);
    return {};
  }
  if (args != 0) {
    if (verb == "disconnect-all" || verb == "exit") return verb + " takes no argument";
  } else if (verb == "disconnect-all") {
    DoCoreCommand(IDM_DISCONNECTALL, nullptr);
    return {};
  } else if (verb == "exit") {
    outcome = DoCoreCommand(IDM_EXIT, nullptr);
    return {};
  }
  return "unknown command '" + OneLine(verb) + "' (commands: " + kCommandList + ")";
}

}  // namespace

int RunConsoleCommand(const std::string& line, ConsoleShell& shell, std::ostream& out) {
  const std::vector<std::string> words = Words(line);
  int outcome = cmdDone;
  if (words.empty()) return outcome;
  // A formatted log's path is part of this command's answer.
  std::ostream& answers = shell.AnswerTo(out);
  if (std::string error = Run(words, shell, out, outcome); !error.empty())
    out << "error: " << error << '\n';
  out.flush();
  shell.AnswerTo(answers);
  return outcome == cmdEndProgram ? cmdEndProgram : cmdDone;
}
