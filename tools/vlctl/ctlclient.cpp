/*
 * Carries out one request over the master's Unix socket: connect, send the command as a line, then
 * gather bytes until a whole answer can be taken from them. A single deadline, fixed before
 * connecting, bounds both sending and receiving. Failures come back as an errno and a text in the
 * CtlAnswer.
 */
#include "tools/vlctl/ctlclient.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/controlanswer.h"
#include "platform/unixsocket.h"

namespace {

using Clock = std::chrono::steady_clock;

CtlAnswer Failed(int error, const std::string& what) {
  CtlAnswer answer;
  answer.error = error;
  answer.failure = what + ": " + std::strerror(error);
  return answer;
}

// Waits for `events` on `fd` until `deadline`; false on timeout (errno ETIMEDOUT) or failure.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // The time left is worked out anew on every pass, so signals that interrupt poll can't stretch
    // the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A negative timeout would make poll wait without limit, so a deadline already passed has to
    // end here. Less than a whole millisecond left also counts as passed.
    if (left.count() <= 0) {
      errno = ETIMEDOUT;
      return false;
    }
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    // Hang-ups and socket errors also make poll return a positive count; the send or recv that
    // follows reports them.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

CtlAnswer Exchange(int fd, const std::string& path, const std::string& command, Clock::time_point deadline) {
  const std::string line = command + "\n";
  for (std::size_t sent = 0; sent < line.size();) {
    if (!WaitFor(fd, POLLOUT, deadline)) return Failed(errno, "sending to " + path);
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end the
    // process; MSG_DONTWAIT leaves all waiting to WaitFor, which knows the deadline.
    const ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EINTR) return Failed(errno, "sending to " + path);
    if (n > 0) sent += static_cast<std::size_t>(n);
  }
  std::string received;
  CtlAnswer answer;
  // Bytes pile up in received across reads, since an answer may arrive in several pieces.
  while (!platform::TakeAnswer(received, answer.text)) {
    if (!WaitFor(fd, POLLIN, deadline)) return Failed(errno, "waiting for the answer from " + path);
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // An orderly close sets no errno, so ECONNRESET is supplied to mark the answer as failed.
    if (n == 0) return Failed(ECONNRESET, "the master at " + path + " closed before its answer ended");
    if (n < 0 && errno != EAGAIN && errno != EINTR) return Failed(errno, "reading from " + path);
    if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
  }
  return answer;
}

}  // namespace

std::string CommandOf(const std::vector<std::string>& words, std::string& problem) {
  std::string command;
  for (const std::string& word : words) {
    // Exchange ends the command with a line feed, so one inside a word would split it in two.
    // Bytes from 0x80 up pass, which lets UTF-8 text through.
    for (char c : word)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        problem = "a command is one line of printable characters";
        return {};
      }
    if (!command.empty()) command += ' ';
    command += word;
  }
  // Words that are empty or all blanks count as no command.
  if (command.find_first_not_of(' ') == std::string::npos) {
    problem = "no command given";
    return {};
  }
  return command;
}

CtlAnswer AskMaster(const std::string& path, const std::string& command, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const int fd = platform::ConnectUnixSocket(path);
  if (fd < 0) return Failed(errno, "can't connect to " + path);
  CtlAnswer answer = Exchange(fd, path, command, deadline);
  close(fd);
  return answer;
}

// Only the very start of the text counts; "error:" on a later line doesn't make the answer an
// error.
bool IsErrorAnswer(const std::string& text) { return text.rfind("error:", 0) == 0; }
