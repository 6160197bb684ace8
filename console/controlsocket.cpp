#include "console/controlsocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "core/commands.h"
#include "platform/controlanswer.h"

namespace {

// More clients wait in the listen queue until one of these goes.
constexpr std::size_t kMaxClients = 32;
// A longer command line is no command of the console: the client is told
// and closed rather than buffered without end.
constexpr std::size_t kMaxLine = 4096;
// Read at most this much of a client per call.
constexpr std::size_t kReadChunk = 4096;

}  // namespace

struct ControlSocket::Client {
  explicit Client(int descriptor) : fd(descriptor) {}
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() { close(fd); }

  // Sends what the socket takes now; false when the client is gone.
  bool Flush() {
    while (!out.empty()) {
      const ssize_t sent = send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
      out.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Reads what the client has sent; false when the connection failed.
  bool Read() {
    char buffer[kReadChunk];
    const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0) ended = true;
    else in.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  // Takes the next command line into `line`: a complete line, or at the end
  // of the client's input what is left. False when there is none.
  bool NextLine(std::string& line) {
    const std::size_t end = in.find('\n');
    if (end == std::string::npos) {
      if (!ended || in.empty()) return false;
      line.swap(in);
      in.clear();
      return true;
    }
    line = in.substr(0, end);
    in.erase(0, end + 1);
    return true;
  }

  bool HasLine() const { return in.find('\n') != std::string::npos || (ended && !in.empty()); }

  int fd;
  std::string in;      // received, not yet run
  std::string out;     // answers not yet sent
  bool ended = false;  // the client sends no more
};

std::unique_ptr<ControlSocket> ControlSocket::Open(const std::string& path, std::string& problem) {
  std::unique_ptr<ControlSocket> control(new ControlSocket);
  if (control->listener_.Listen(path, problem) != 0) return nullptr;
  return control;
}

ControlSocket::~ControlSocket() {
  for (const std::unique_ptr<Client>& client : clients_) client->Flush();
}

void ControlSocket::AddPollFds(std::vector<pollfd>& fds) const {
  if (clients_.size() < kMaxClients) fds.push_back({listener_.Fd(), POLLIN, 0});
  for (const std::unique_ptr<Client>& client : clients_) {
    const short events = !client->out.empty() ? POLLOUT : client->ended ? 0 : POLLIN;
    fds.push_back({client->fd, events, 0});
  }
}

bool ControlSocket::CommandWaiting() const {
  for (const std::unique_ptr<Client>& client : clients_)
    if (client->out.empty() && client->HasLine()) return true;
  return false;
}

void ControlSocket::AcceptClients() {
  while (clients_.size() < kMaxClients) {
    const int fd = listener_.Accept();
    if (fd < 0) return;
    clients_.push_back(std::make_unique<Client>(fd));
  }
}

bool ControlSocket::ServeClient(Client& client, const Runner& run, int& outcome) {
  if (!client.Flush()) return false;
  if (!client.out.empty()) return true;  // the last answer is still on its way
  if (!client.HasLine() && !client.ended && !client.Read()) return false;
  std::string line;
  if (outcome != cmdEndProgram && client.NextLine(line)) {
    std::ostringstream answer;
    if (run(line, answer) == cmdEndProgram) outcome = cmdEndProgram;
    client.out = platform::FramedAnswer(answer.str());
  } else if (client.in.size() > kMaxLine) {
    client.out =
        platform::FramedAnswer("error: command line longer than " + std::to_string(kMaxLine) + " characters\n");
    client.in.clear();
    client.ended = true;  // nothing after it is read
  }
  if (!client.Flush()) return false;
  return !(client.ended && client.in.empty() && client.out.empty());
}

int ControlSocket::Serve(const Runner& run) {
  AcceptClients();
  int outcome = cmdDone;
  for (std::size_t i = 0; i < clients_.size();) {
    if (ServeClient(*clients_[i], run, outcome)) ++i;
    else clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return outcome;
}
