#include "platform/writeprobe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

int ProbeWritableDirectory(const std::string& dir) {
  if (dir.empty()) return ENOENT;
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += "zz$$.XXXXXX";
  // mkostemp opens with O_CREAT | O_EXCL and retries with other names while
  // one exists.
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  close(fd);
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace platform
