// The free-memory figures the intro checks before it starts: free RAM in
// kilobytes and the file handles still free under the process's limit.
#include "intro/svgakit.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <limits>

namespace {

// Open descriptors, or -1 when not even the one to count them can be had.
long OpenDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  long count = 0;
  while (readdir(dir)) ++count;
  closedir(dir);
  return count - 3;  // ".", ".." and the directory's own descriptor
}

unsigned int Clamp(unsigned long long v) {
  return static_cast<unsigned int>(std::min<unsigned long long>(v, std::numeric_limits<unsigned int>::max()));
}

}  // namespace

int whichxms(unsigned int* kilobytes, unsigned int* handles) {
  struct sysinfo info {};
  *kilobytes = sysinfo(&info) == 0 ? Clamp(static_cast<unsigned long long>(info.freeram) * info.mem_unit / 1024) : 0;
  struct rlimit limit {};
  const long open = OpenDescriptors();
  if (open < 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    *handles = 0;
  } else {
    const unsigned long long cap = limit.rlim_cur;
    *handles = Clamp(cap > static_cast<unsigned long long>(open) ? cap - open : 0);
  }
  return 1;
}
