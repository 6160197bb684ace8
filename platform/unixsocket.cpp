/*
 * Owns a listening Unix socket together with the file it made, and opens client connections to
 * such sockets. Listen first drops any socket the object already holds, clears a stale file,
 * binds, and then records descriptor, path, device and inode. Close uses the last three to delete
 * only that file. An fd_ of -1 marks an object that owns nothing, which is how a moved-from
 * listener leaves the file alone.
 */
#include "platform/unixsocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr int kBacklog = 16;
// Owner and group may connect; others may not even see the socket work.
constexpr mode_t kSocketMode = 0660;

bool AddressOf(const std::string& path, sockaddr_un& address) {
  if (path.empty() || path.size() > MaxSocketPath()) return false;
  // On Linux sun_path has 108 bytes, so 107 are usable; zeroing the struct supplies the terminator
  // that memcpy leaves out.
  address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

std::string ErrorText(int err) { return std::strerror(err); }

// Whether the socket file at `path` is one no program accepts on any more.
bool IsStaleSocket(const sockaddr_un& address) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  // Only a refused connection counts as stale. Success means a live listener, and after other
  // errors, such as missing permission, the file stays.
  const bool refused = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                       errno == ECONNREFUSED;
  close(probe);
  return refused;
}

}  // namespace

std::size_t MaxSocketPath() { return sizeof(sockaddr_un::sun_path) - 1; }

// fd_ starts as -1, so the Close inside the assignment does nothing here.
UnixListener::UnixListener(UnixListener&& other) noexcept { *this = std::move(other); }

UnixListener& UnixListener::operator=(UnixListener&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    dev_ = other.dev_;
    ino_ = other.ino_;
  }
  return *this;
}

UnixListener::~UnixListener() { Close(); }

void UnixListener::Close() {
  if (fd_ < 0) return;
  struct stat st {};
  // Device and inode are compared because another program may have put its own file at the path
  // since.
  if (lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
}

int UnixListener::Listen(const std::string& path, std::string& problem) {
  Close();
  sockaddr_un address;
  if (!AddressOf(path, address)) {
    problem = path.empty() ? "the control socket needs a path"
                           : "the control socket path " + path + " is longer than " +
                                 std::to_string(MaxSocketPath()) + " characters";
    return ENAMETOOLONG;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      problem = path + " exists and is not a socket";
      return EEXIST;
    }
    if (!IsStaleSocket(address)) {
      problem = "the socket " + path + " is in use by another program";
      return EADDRINUSE;
    }
    unlink(path.c_str());  // left behind by a program that ended
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    const int err = errno;
    problem = "can't make a socket: " + ErrorText(err);
    return err;
  }
  // The file is made with the mode at once, so it is never open to others.
  const mode_t oldMask = umask(0777 & ~kSocketMode);
  // The mask is 0117, so bind creates the file with 0777 & ~0117 = 0660.
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int bindErr = errno;
  umask(oldMask);
  if (bound != 0 || listen(fd, kBacklog) != 0 || lstat(path.c_str(), &st) != 0) {
    const int err = bound != 0 ? bindErr : errno;
    // When bind failed, a file at the path isn't this call's to remove.
    if (bound == 0) unlink(path.c_str());
    close(fd);
    problem = "can't listen at " + path + ": " + ErrorText(err);
    return err;
  }
  // Set only once all steps have worked, so a failed Listen leaves the object closed.
  fd_ = fd;
  path_ = path;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  return 0;
}

int UnixListener::Accept() const {
  if (fd_ < 0) return -1;
  // On Linux an accepted socket doesn't inherit these flags from the listener.
  return accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

int ConnectUnixSocket(const std::string& path) {
  sockaddr_un address;
  if (!AddressOf(path, address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Kept because close may change errno, which the caller reads.
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace platform
