#include "platform/writeprobe.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

int ProbeWritableDirectory(const std::string& dir) {
  if (dir.empty()) return ENOENT;
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += "zz$$.XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  // mkstemp opens with O_CREAT | O_EXCL and retries with other names while
  // one exists.
  const int fd = mkstemp(name.data());
  if (fd < 0) return errno;
  close(fd);
  return unlink(name.data()) == 0 ? 0 : errno;
}

}  // namespace platform
