#pragma once
// Unix stream sockets on a path: the master's listening control socket and
// the connection a client makes to it.
#include <sys/types.h>

#include <string>

namespace platform {

// A listening socket at a path of the file system, accepting without
// blocking. Its socket file has mode 0660 (owner and group may connect) and
// is removed when the object goes, unless another file has taken its place.
// Move-only.
class UnixListener {
 public:
  UnixListener() = default;
  UnixListener(UnixListener&& other) noexcept;
  UnixListener& operator=(UnixListener&& other) noexcept;
  UnixListener(const UnixListener&) = delete;
  UnixListener& operator=(const UnixListener&) = delete;
  ~UnixListener();

  // Listens at `path`. A socket file left there by a program that ended (no
  // one accepts on it) is replaced; any other file that exists there, a
  // socket in use included, is refused. Returns 0, or an errno with the
  // reason in `problem`.
  int Listen(const std::string& path, std::string& problem);
  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // The next waiting connection as a nonblocking descriptor the caller owns,
  // or -1 when none waits.
  int Accept() const;

 private:
  void Close();

  int fd_ = -1;
  std::string path_;
  dev_t dev_ = 0;  // the socket file made, so that only it is removed
  ino_t ino_ = 0;
};

// The longest socket path the system takes.
std::size_t MaxSocketPath();

// A blocking connection to the socket at `path`: its descriptor, or -1 with
// errno set.
int ConnectUnixSocket(const std::string& path);

}  // namespace platform
