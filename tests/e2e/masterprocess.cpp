/*
 * Spawns the master with its three standard streams on pipes and drives it from the test's own
 * thread. Output moves only when Pump runs: it appends to out_ and err_ and notices the exit, and
 * Ask, WaitExit and Running all go through it. ErrorLines and HasError look only at text already
 * collected, so a caller has to pump before relying on them.
 */
#include "tests/e2e/masterprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <sstream>

extern char** environ;

namespace e2e {

namespace {

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Stops at end of file and at any read error alike. The descriptor must be non-blocking: then an
// empty pipe ends the loop, where a blocking one would hang the test.
void Drain(int fd, std::string& into) {
  if (fd < 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return;
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

// The number field is three characters wide and may be padded: "#  7:" captures "  7", which
// std::stoi reads as 7.
const std::regex kErrorLine(R"(^\d\d:\d\d:\d\d #([ \d]{3}): .*$)");

}  // namespace

std::string MasterBinary() {
  const char* dir = std::getenv("VL_BIN_DIR");
  return dir && *dir ? std::string(dir) + "/velmora" : VL_VELMORA;
}

MasterProcess::MasterProcess(const std::vector<std::string>& args) {
  int in[2], out[2], err[2];
  // Close-on-exec leaves the child only the dup2 copies on 0, 1 and 2. Otherwise it would inherit
  // the write end of its own stdin and never see end of file there.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  const std::string program = MasterBinary();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  outFd_ = out[0];
  errFd_ = err[0];
  SetNonBlocking(outFd_);
  SetNonBlocking(errFd_);
  if (rc != 0) {
    pid_ = -1;
    ADD_FAILURE() << "can't start " << program << ": " << rc;
  }
}

MasterProcess::~MasterProcess() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  for (int fd : {in_, outFd_, errFd_})
    if (fd >= 0) close(fd);
}

void MasterProcess::Send(const std::string& line) {
  const std::string data = line + "\n";
  if (in_ < 0 || write(in_, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
    ADD_FAILURE() << "can't write to the master: " << line;
}

void MasterProcess::Pump() {
  Drain(outFd_, out_);
  Drain(errFd_, err_);
  // exited_ guards against a second waitpid or a kill once the child is reaped, when its pid may
  // belong to another process.
  if (pid_ > 0 && !exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) {
    exited_ = true;
    // The child may have printed between the first drain and its exit.
    Drain(outFd_, out_);
    Drain(errFd_, err_);
  }
}

std::string MasterProcess::Ask(const std::string& command, const std::function<void()>& between,
                               milliseconds limit) {
  const std::string marker = "sync" + std::to_string(++marker_);
  Send(command);
  Send(marker);
  // The closing quote keeps sync1 from matching the answer to sync10. The search starts at
  // answered_, so earlier answers are skipped.
  const std::string expected = "error: unknown command '" + marker + "'";
  std::size_t at = std::string::npos;
  bool answered = WaitFor(
      [&] { return (at = out_.find(expected, answered_)) != std::string::npos; },
      [&] {
        Pump();
        if (between) between();
      },
      limit);
  if (!answered) {
    ADD_FAILURE() << "no answer to '" << command << "'; stderr:\n" << err_;
    return {};
  }
  std::string answer = out_.substr(answered_, at - answered_);
  answered_ = out_.find('\n', at);
  answered_ = answered_ == std::string::npos ? out_.size() : answered_ + 1;
  return answer;
}

void MasterProcess::Signal(int sig) {
  if (pid_ > 0 && !exited_) kill(pid_, sig);
}

int MasterProcess::WaitExit(milliseconds limit) {
  WaitFor([&] { return exited_; }, [&] { Pump(); }, limit);
  if (!exited_) return -1;
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // A child ended by SIGKILL (9) gives -10, distinct from the -1 of a timeout.
  return WIFSIGNALED(status_) ? -1 - WTERMSIG(status_) : -1;
}

bool MasterProcess::Running() {
  Pump();
  return pid_ > 0 && !exited_;
}

std::vector<std::string> MasterProcess::ErrorLines() const {
  std::vector<std::string> lines;
  std::istringstream in(err_);
  for (std::string line; std::getline(in, line);)
    if (std::regex_match(line, kErrorLine)) lines.push_back(line);
  return lines;
}

bool MasterProcess::HasError(int id) const {
  for (const std::string& line : ErrorLines()) {
    std::smatch m;
    if (std::regex_match(line, m, kErrorLine) && std::stoi(m[1].str()) == id) return true;
  }
  return false;
}

}  // namespace e2e
