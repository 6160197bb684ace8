#include "console/consolecommands.h"

#include <cstring>
#include <ostream>
#include <sstream>
#include <vector>

#include "base/oneline.h"
#include "console/consoleshell.h"
#include "core/commands.h"
#include "core/globals.h"
#include "core/menus.h"
#include "job/jobcont.h"
#include "node/nodecont.h"
#include "platform/strings.h"

namespace {

constexpr const char* kCommandList =
    "process, accept, stop, restart, delete, requeue, log, errors, disconnect, "
    "disconnect-all, jobs, nodes, exit";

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

void ListJobs(std::ostream& out) {
  for (long i = 0; i < Jobs.lCount; ++i) {
    const Job* job = Jobs.GetPtr(i);
    out << job->szName << '	' << platform::TableText(144 + job->State) << '	' << job->GetFramesQueued()
        << '	' << job->GetFramesRendered() << '	' << job->lErrors() << '	'
        << job->GetPercentDone() << '\n';
  }
}

void ListNodes(std::ostream& out) {
  for (const Node* node = Nodes.Head(); node; node = Nodes.Next(node)) {
    if (node->bDisconnecting) continue;  // gone at the end of this cycle
    out << node->szName << '\t' << platform::TableText(node->StateString()) << '\t'
        << node->wRating << '\t';
    if (node->bHasTask && node->pJob) out << node->pJob->szName << '\t' << node->task.lIndex;
    else out << '\t';
    out << '\t' << static_cast<unsigned>(node->bPercent) << '\n';
  }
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
    if (verb == "disconnect-all" || verb == "jobs" || verb == "nodes" || verb == "exit")
      return verb + " takes no argument";
  } else if (verb == "disconnect-all") {
    DoCoreCommand(IDM_DISCONNECTALL, nullptr);
    return {};
  } else if (verb == "jobs") {
    ListJobs(out);
    return {};
  } else if (verb == "nodes") {
    ListNodes(out);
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
