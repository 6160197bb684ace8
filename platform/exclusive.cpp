#include "platform/exclusive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// The per-user directory of lock files: $XDG_RUNTIME_DIR when it names a
// directory (already private to the user), else /tmp/velmora-<uid>, made
// 0700 and checked to be ours, so another user can't plant or hold our locks.
std::string LockDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
  std::string dir = "/tmp/velmora-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0700);
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0) {
    return {};
  }
  return dir;
}

const char kHex[] = "0123456789ABCDEF";

// A file name for any token name: letters, digits, '-' and '_' stand as they
// are, every other byte becomes "%XX", so no name can leave the directory. A
// name too long for a file name is replaced by its 64-bit FNV-1a hash.
std::string LockFileName(const std::string& name) {
  std::string escaped;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  if (escaped.size() > 200) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    escaped = "#";
    for (int shift = 60; shift >= 0; shift -= 4) escaped += kHex[(hash >> shift) & 15];
  }
  return "velmora-" + escaped + ".lock";
}

void (*afterOpenHook)() = nullptr;

// True when `path` still names the file open on `fd`: a holder that gave the
// token back removed the file, and a lock on it would guard nothing.
bool PathNamesOpenFile(const std::string& path, int fd) {
  struct stat named, held;
  return stat(path.c_str(), &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}

}  // namespace

ExclusiveToken::~ExclusiveToken() { Release(); }

void ExclusiveToken::SetAfterOpenHook(void (*hook)()) { afterOpenHook = hook; }

bool ExclusiveToken::Acquire(const std::string& name) {
  Release();
  std::string dir = LockDirectory();
  if (dir.empty()) return false;
  std::string path = dir + "/" + LockFileName(name);
  for (;;) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (afterOpenHook) afterOpenHook();
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    if (PathNamesOpenFile(path, fd)) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    close(fd);  // locked a removed file: take the one the name leads to now
  }
}

void ExclusiveToken::Release() {
  if (fd_ < 0) return;
  // Removed while the lock is held, so no other holder can have it then.
  if (PathNamesOpenFile(path_, fd_)) unlink(path_.c_str());
  close(std::exchange(fd_, -1));
  path_.clear();
}

}  // namespace platform
