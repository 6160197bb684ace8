#pragma once
// The control socket: the operator console's commands taken from clients of
// a Unix socket, with the console's answers, each followed by the end marker
// (platform/controlanswer.h), so a client knows when it has the whole answer.
//
// Several clients may be connected; each sends one command a line. Commands
// run one at a time, at most one per client on each call of Serve, and a
// client's next command is read only when its last answer has gone out.
// Every read and write is nonblocking: a client that reads slowly or goes
// away costs the master nothing but its buffered answer.
#include <poll.h>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/unixsocket.h"

class ControlSocket {
 public:
  // Runs one command line, writing its answer on the stream; returns
  // cmdEndProgram when the master must end, else cmdDone.
  using Runner = std::function<int(const std::string& line, std::ostream& answer)>;

  // Listens at `path` (see platform::UnixListener::Listen); null with the
  // reason in `problem` when it can't.
  static std::unique_ptr<ControlSocket> Open(const std::string& path, std::string& problem);
  // Sends what answers it can without waiting, then closes every client and
  // removes the socket file.
  ~ControlSocket();

  // The descriptors the wait must watch, appended to `fds`.
  void AddPollFds(std::vector<pollfd>& fds) const;
  // True when a command is already read and waits to run, so the wait must
  // not sleep.
  bool CommandWaiting() const;
  // Accepts new clients, reads and writes what can be without waiting, and
  // runs at most one command per client. Returns cmdEndProgram when a
  // command ended the master (no further command runs), else cmdDone.
  int Serve(const Runner& run);
  // The number of connected clients.
  std::size_t Clients() const { return clients_.size(); }

 private:
  struct Client;

  ControlSocket() = default;
  void AcceptClients();
  // Reads, runs one command and writes for one client; false when the
  // client is done with and must be closed.
  bool ServeClient(Client& client, const Runner& run, int& outcome);

  platform::UnixListener listener_;
  std::vector<std::unique_ptr<Client>> clients_;
};
