/*
 * Creates a uniquely named directory under TMPDIR, or under /tmp when that is unset or empty, and
 * reads and writes whole files in it. The constructor sets path_, from which the other methods
 * build their paths, and the destructor removes the tree.
 */
#include "tests/support/tempdir.h"

#include <sys/stat.h>
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testing_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = buffer.data();
}

TempDir::~TempDir() {
  // With an error_code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& data) const {
  std::string file = File(name);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << data;
  return file;
}

std::string TempDir::Read(const std::string& name) const { return ReadPath(File(name)); }

std::string TempDir::ReadPath(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void TempDir::SetModified(const std::string& name, long long seconds) const {
  const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  if (utimensat(AT_FDCWD, File(name).c_str(), times, 0) != 0)
    throw std::runtime_error("utimensat failed for " + File(name));
}

}  // namespace testing_support
