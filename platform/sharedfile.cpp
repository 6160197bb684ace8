#include "platform/sharedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

int OpenFlags(SharedFile::Mode mode) {
  switch (mode) {
    case SharedFile::Mode::Read: return O_RDONLY;
    case SharedFile::Mode::Write: return O_WRONLY;
    case SharedFile::Mode::ReadWrite: break;
  }
  return O_RDWR;
}

// Takes a lock on the whole file without waiting. The lock belongs to the
// open file description, so a second open in this process is refused as well
// as one in another process.
bool Lock(int fd, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Opens `path` and locks it exclusively. A write lock needs write access, so
// a file opened for reading is opened for reading and writing when its
// permissions allow; only a file we may not write falls back to a shared
// read lock, which still keeps out every writer.
// The names come from other programs' files in a shared directory: a link is
// never followed (so a node can't make the master cut a file elsewhere), and
// only a regular file is used (a FIFO would block the open or the read).
int OpenLocked(const std::string& path, SharedFile::Mode mode, int extraFlags, int& fdOut) {
  extraFlags |= O_NOFOLLOW | O_NONBLOCK;
  int fd = open(path.c_str(), (mode == SharedFile::Mode::Read ? O_RDWR : OpenFlags(mode)) |
                                  extraFlags | O_CLOEXEC, 0666);
  short type = F_WRLCK;
  if (fd < 0 && mode == SharedFile::Mode::Read && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = open(path.c_str(), O_RDONLY | extraFlags | O_CLOEXEC, 0666);
    type = F_RDLCK;
  }
  if (fd < 0) return errno;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return EINVAL;
  }
  if (!Lock(fd, type)) {
    close(fd);
    return EACCES;
  }
  fdOut = fd;
  return 0;
}

}  // namespace

SharedFile::SharedFile(SharedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SharedFile::~SharedFile() { Close(); }

int SharedFile::Open(const std::string& path, Mode mode) {
  Close();
  return OpenLocked(path, mode, 0, fd_);
}

int SharedFile::Create(const std::string& path, Mode mode) {
  Close();
  return OpenLocked(path, mode, O_CREAT, fd_);
}

long SharedFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) {
  return pread(fd_, data, size, static_cast<off_t>(offset));
}

long SharedFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  return pwrite(fd_, data, size, static_cast<off_t>(offset));
}

long long SharedFile::Size() const {
  struct stat st;
  return fstat(fd_, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

int SharedFile::Truncate(std::uint64_t size) {
  return ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

void SharedFile::Close() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

}  // namespace platform
