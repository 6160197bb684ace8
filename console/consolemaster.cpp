#include "console/consolemaster.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/oneline.h"
#include "console/consolecommands.h"
#include "console/consoleinput.h"
#include "console/cycletimer.h"
#include "console/consoleshell.h"
#include "console/controlsocket.h"
#include "core/commands.h"
#include "core/pollcycle.h"
#include "core/prefs.h"
#include "core/prefscheck.h"
#include "core/prefscmdline.h"
#include "core/prefsexclusive.h"
#include "foundation/globals.h"
#include "foundation/menus.h"
#include "job/jobcont.h"
#include "job/outputdeletion.h"
#include "log/restart.h"
#include "node/nodecont.h"

namespace {

volatile sig_atomic_t exitSignal = 0;

void OnExitSignal(int) { exitSignal = 1; }

// When the next poll cycle is due.
CycleClock::time_point nextCycle;

// The timer set again (the Process Jobs command): the next tick is one new
// interval from now.
void SetTimer(unsigned ms) { nextCycle = CycleClock::now() + std::chrono::milliseconds(ms); }

// SIGINT and SIGTERM are blocked except while the loop waits, so a signal is
// seen either before the wait or by the wait itself, never lost between.
// Returns the mask to wait with.
sigset_t InstallSignals() {
  struct sigaction action {};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // An operator's pipe that closes must not end the service.
  signal(SIGPIPE, SIG_IGN);
  // A master in the background of a terminal is never stopped by it: it does
  // not read the terminal then (ConsoleIsOurs), a read that races a move to
  // the background fails with EIO instead, and its lines are written.
  signal(SIGTTIN, SIG_IGN);
  signal(SIGTTOU, SIG_IGN);
  sigset_t exitSignals, waitMask;
  sigemptyset(&exitSignals);
  sigaddset(&exitSignals, SIGINT);
  sigaddset(&exitSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &exitSignals, &waitMask);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGTERM);
  return waitMask;
}

// The operator console's input: complete lines are run as they arrive.
class CommandReader {
 public:
  explicit CommandReader(ConsoleShell& shell) : shell_(shell) {}

  bool Open() const { return open_; }

  // Reads what stdin has and runs every complete line; at the end of the
  // input, a last line without its line end. Returns cmdEndProgram when a
  // command ended the master.
  int ReadAndRun() {
    char buffer[4096];
    ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    // EIO: the terminal went to another process group; it may come back.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO)) return cmdDone;
    if (got <= 0) {
      open_ = false;  // the end of stdin is not a command
      std::string last;
      last.swap(pending_);
      return RunConsoleCommand(last, shell_, std::cout);
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (RunConsoleCommand(line, shell_, std::cout) == cmdEndProgram) return cmdEndProgram;
    }
    return cmdDone;
  }

 private:
  ConsoleShell& shell_;
  std::string pending_;
  bool open_ = true;
};

timespec Until(CycleClock::time_point when) {
  auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(when - CycleClock::now());
  if (wait.count() < 0) wait = wait.zero();
  return {static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
}

// Runs poll cycles on the timer and commands between them until Exit: the
// console's lines and, when there is one, the control socket's commands.
void RunLoop(ConsoleShell& shell, const sigset_t& waitMask, ControlSocket* control) {
  CommandReader reader(shell);
  const ControlSocket::Runner runCommand = [&shell](const std::string& line, std::ostream& answer) {
    return RunConsoleCommand(line, shell, answer);
  };
  std::vector<pollfd> fds;
  SetTimer(PollInterval());
  for (;;) {
    if (exitSignal) {
      exitSignal = 0;
      if (DoCoreCommand(IDM_EXIT, nullptr) == cmdEndProgram) return;
    }
    // Commands waiting are taken between two cycles even when the next one
    // is due at once: the wait below then only looks.
    if (CycleClock::now() >= nextCycle) {
      PollCycle();
      nextCycle = NextCycleDue(nextCycle, CycleClock::now(), std::chrono::milliseconds(PollInterval()));
    }
    fds.clear();
    // Checked before every wait, so a master brought to the foreground reads
    // its console from the next wait on.
    const bool console = reader.Open() && ConsoleIsOurs(STDIN_FILENO);
    if (console) fds.push_back({STDIN_FILENO, POLLIN, 0});
    if (control) control->AddPollFds(fds);
    // A command already read runs without waiting for the next tick.
    const timespec timeout = control && control->CommandWaiting() ? timespec{} : Until(nextCycle);
    const int ready = ppoll(fds.data(), fds.size(), &timeout, &waitMask);
    if (ready < 0) continue;  // a signal: seen at the top of the loop
    if (console && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
      if (reader.ReadAndRun() == cmdEndProgram) return;
    if (control && control->Serve(runCommand) == cmdEndProgram) return;
  }
}

// The line that tells the operator what this master works on.
void PrintStartLine(unsigned tickMs, const std::string& controlSocket) {
  auto onOff = [](int flag) { return flag ? "on" : "off"; };
  std::cerr << "velmora: shared directory " << WinApp::szNetDrive << WinApp::szNetDir << ", tick "
            << tickMs << " ms, processing jobs " << onOff(bCanProcessJobs) << ", accepting jobs "
            << onOff(bCanAddJobs);
  if (!controlSocket.empty()) std::cerr << ", control socket " << OneLine(controlSocket);
  std::cerr << std::endl;
}

}  // namespace

int RunHeadless(const CmdLineOptions& options) {
  ConsoleShell shell(std::cout, std::cerr);
  SetShell(&shell);
  LoadInitialPrefs();
  if (!CheckSettings() || !CheckExclusive()) {
    SetShell(nullptr);
    return 1;
  }
  std::unique_ptr<ControlSocket> control;
  if (!options.controlSocket.empty()) {
    std::string problem;
    if (!(control = ControlSocket::Open(options.controlSocket, problem))) {
      std::cerr << "velmora: " << problem << std::endl;
      SetShell(nullptr);
      return 1;
    }
  }
  SetPollTick(static_cast<unsigned>(options.tickMs));
  PrintStartLine(PollTick(), options.controlSocket);
  SetPollTimerSetter(SetTimer);
  MenuInit();
  const sigset_t waitMask = InstallSignals();
  Nodes.ReleaseStrandedNodes();
  RestartProcessing();

  {
    // Freed outputs are deleted beside the poll cycles, every one of them
    // before the master ends.
    const BackgroundDeletion deletion;
    RunLoop(shell, waitMask, control.get());
  }
  control.reset();  // the socket file goes with the master

  // Shutdown: the timer goes, then the nodes (all disconnected by Exit) and
  // the jobs, whose logs are closed; the exclusive-use token is given back
  // when the program ends.
  SetPollTimerSetter(nullptr);
  while (Node* node = Nodes.Pop()) delete node;
  while (Job* job = Jobs.Pop()) delete job;
  SetShell(nullptr);
  return 0;
}
