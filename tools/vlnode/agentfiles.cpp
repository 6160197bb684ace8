/*
 * Finds, renames, reads and copies the files that tasks take in and hand back. Lookups resolve the
 * directory first and then search it with a wildcard pattern, while copying goes through the
 * guarded read and so shares its refusals. Failures come back as errno values, but a lookup that
 * finds nothing gives an empty string.
 */
#include "tools/vlnode/agentfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/path.h"

std::string FirstFileNamed(const std::string& dir, const std::string& base) {
  const std::string resolved = platform::ResolvePath(dir);
  std::vector<platform::DirEntry> found = platform::FindFiles(platform::MergePath("", resolved, base, ".*"));
  return found.empty() ? std::string() : platform::MergePath("", resolved, found.front().name, "");
}

// The check for an existing file comes first, so output already under the plain name is kept. With
// base indx0007 and frame 7, indx00070007.png leaves the digits 0007, which equal 7, and becomes
// indx0007.png.
int AdoptNumberedOutput(const std::string& dir, const std::string& base, std::uint32_t frame) {
  if (!FirstFileNamed(dir, base).empty()) return 0;
  const std::string resolved = platform::ResolvePath(dir);
  for (const platform::DirEntry& entry : platform::FindFiles(platform::MergePath("", resolved, base + "*", ".*"))) {
    const std::string& name = entry.name;
    const std::size_t dot = name.find('.', base.size());
    const std::string digits = name.substr(base.size(), dot == std::string::npos ? std::string::npos : dot - base.size());
    // Ten digits are enough for the largest 32-bit frame number, and the cap keeps stoull from
    // throwing on a longer run.
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stoull(digits) != frame)
      continue;
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    return platform::RenameFile(platform::MergePath("", resolved, name, ""), platform::MergePath("", resolved, base, ext));
  }
  return 0;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int ReadInputFile(const std::string& path, std::string& data) {
  data.clear();
  // Non-blocking, so a FIFO put in a file's place can't stall the agent.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  // Tested on the open descriptor, so the file checked is the file read.
  int err = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  char buffer[65536];
  while (!err) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n > 0) data.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR) err = errno;
  }
  close(fd);
  return err;
}

int CopyInto(const std::string& from, const std::string& dir, const std::string& name,
             platform::AfterWrite after) {
  std::string data;
  // The whole input is in memory before the target is touched, so a failed read leaves the old
  // file alone.
  if (int err = ReadInputFile(from, data)) return err;
  return platform::ReplaceFile(platform::MergePath("", dir, name, ""), data, after);
}
