/*
 * Turns one lstat result into a single nanosecond count.
 */
#include "platform/filestamp.h"

#include <sys/stat.h>

namespace platform {

std::optional<std::int64_t> RegularFileModifiedNs(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Seconds are widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
  return std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace platform
