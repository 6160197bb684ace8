/*
 * Owns one directory descriptor, with -1 meaning none. Both opens close the old descriptor first,
 * so a failed open leaves the handle closed.
 */
#include "platform/dirhandle.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

DirHandle::DirHandle(DirHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DirHandle& DirHandle::operator=(DirHandle&& other) noexcept {
  // Without this test, moving a handle onto itself would close its own directory.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DirHandle::~DirHandle() { Close(); }

int DirHandle::Open(const std::string& path) {
  Close();
  fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd_ < 0 ? errno : 0;
}

int DirHandle::OpenBeneath(const DirHandle& base, std::string_view inside) {
  Close();
  // Since this handle is already closed here, passing it as its own `base` gives EINVAL.
  if (!base.IsOpen() || inside.empty() || inside.front() == '/') return EINVAL;
  const std::string relative(inside);
  open_how how = {};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
  const long fd = syscall(SYS_openat2, base.fd(), relative.c_str(), &how, sizeof how);
  if (fd < 0) return errno;
  fd_ = static_cast<int>(fd);
  return 0;
}

int DirHandle::Release() { return std::exchange(fd_, -1); }

void DirHandle::Close() {
  // The field is reset as the descriptor is closed, so a second Close does nothing.
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

}  // namespace platform
