#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/path.h"

namespace platform {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Writes all of `data`, retrying short writes. Returns 0 or errno.
int WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Hands each entry of the open directory `dirFd` (which it closes) to
// `visit(dirFd, name, st)` with the entry's own status, never a link's
// target's. Returns the errno of the last failure of a look-up or a visit.
template <class Visit>
int VisitEntries(int dirFd, Visit&& visit) {
  DIR* d = fdopendir(dirFd);
  if (!d) {
    int err = errno;
    close(dirFd);
    return err;
  }
  int result = 0;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st;
    const bool found = fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    const int err = found ? visit(dirfd(d), e->d_name, st) : errno;
    if (err) result = err;
    if (err == EAGAIN) break;  // a removal's budget is spent
  }
  closedir(d);
  return result;
}

// A subdirectory of the open directory `dirFd`, opened only when it is no link.
int OpenSubdirectory(int dirFd, const char* name) {
  return openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int RemoveContents(int dirFd, unsigned* budget = nullptr);

// Removes the entry `name` of the open directory `parent`: a directory with
// everything inside it, or with `keepDirectory` only what is inside it. With
// a `budget`, at most that many entries go (each one counted off); EAGAIN
// when it is spent before the entry is gone.
int RemoveEntry(int parent, const char* name, const struct stat& st, bool keepDirectory = false,
                unsigned* budget = nullptr) {
  if (budget && *budget == 0) return EAGAIN;
  if (S_ISDIR(st.st_mode)) {
    const int child = OpenSubdirectory(parent, name);
    const int err = child < 0 ? errno : RemoveContents(child, budget);
    if (err || keepDirectory) return err;
    if (budget && *budget == 0) return EAGAIN;
    if (unlinkat(parent, name, AT_REMOVEDIR) != 0) return errno;
  } else if (unlinkat(parent, name, 0) != 0) {
    return errno;
  }
  if (budget) --*budget;
  return 0;
}

// Removes everything inside the open directory `dirFd` (which it closes),
// never following a symbolic link: links are unlinked as links.
int RemoveContents(int dirFd, unsigned* budget) {
  return VisitEntries(dirFd, [budget](int parent, const char* name, const struct stat& st) {
    return RemoveEntry(parent, name, st, false, budget);
  });
}

// `path` without trailing '/', which would make the kernel follow a link
// named by the path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Opens the directory `path` (no trailing '/') unless it is a link. Returns
// the descriptor, or -1 with `err` set (ENOTDIR for a link or another kind
// of file).
int OpenOwnDirectory(const std::string& path, int& err) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    err = errno;
    return -1;
  }
  if (!S_ISDIR(st.st_mode)) {
    err = ENOTDIR;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) err = errno == ELOOP ? ENOTDIR : errno;
  return fd;
}

}  // namespace

std::string ErrorText(int err) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may not be in `buffer`.
  return strerror_r(err, buffer, sizeof buffer);
}

int ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  // Only a regular file is read: a FIFO or a device put in a job's place by
  // another program would block the master or never end.
  Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

namespace {
constexpr char kTempMark[] = "XXXXXX";  // what mkstemp replaces by letters and digits
constexpr std::size_t kTempMarkSize = sizeof kTempMark - 1;
}  // namespace

std::string ReplaceTempName(const std::string& name) { return "." + name + "." + kTempMark; }

bool IsReplaceTempName(const std::string& name) {
  // The shortest is ".N.XXXXXX": a dot, a name, a dot and the six characters.
  if (name.size() < kTempMarkSize + 3) return false;
  const std::size_t markAt = name.size() - kTempMarkSize;
  for (std::size_t i = markAt; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return ReplaceTempName(name.substr(1, markAt - 2)) == name.substr(0, markAt) + kTempMark;
}

int ReplaceFile(const std::string& path, const std::string& data, AfterWrite after) {
  PathParts parts = SplitPath(path);
  // A hidden name beside the target, so directory searches don't list it.
  std::string temp = parts.dir + ReplaceTempName(parts.name + parts.ext);
  Fd fd(mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return errno;
  // Keep the permissions of the file being replaced; new files get 0666 less umask.
  struct stat st;
  mode_t mode;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  int err = fchmod(fd.get(), mode) != 0 ? errno : 0;
  if (!err) err = WriteAll(fd.get(), data);
  if (!err && fsync(fd.get()) != 0) err = errno;
  // Only advice: pages that can't be dropped stay cached, and the file is whole either way.
  if (!err && after == AfterWrite::DropCached) posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
  if (!err && close(fd.release()) != 0) err = errno;
  if (!err && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err) unlink(temp.c_str());
  return err;
}

int AppendToFile(const std::string& path, const std::string& data) {
  Fd fd(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errno;
  int err = WriteAll(fd.get(), data);
  if (!err && close(fd.release()) != 0) err = errno;
  return err;
}

namespace {
FileRemovedHook fileRemovedHook = nullptr;
}  // namespace

void SetFileRemovedHook(FileRemovedHook hook) { fileRemovedHook = hook; }

int RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) != 0) return errno;
  if (fileRemovedHook) fileRemovedHook(path);
  return 0;
}

int RemoveFileAt(int dirFd, const std::string& name) {
  if (unlinkat(dirFd, name.c_str(), 0) != 0) return errno;
  if (fileRemovedHook) fileRemovedHook(name);
  return 0;
}

int RenameFile(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

int MakeDirectories(const std::string& path) {
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string prefix = path.substr(0, at);
    if (!prefix.empty() && !IsDirectory(prefix)) {
      const int err = MakeDirectory(prefix);
      if (err && err != EEXIST) return err;
    }
    if (at == std::string::npos) return 0;
  }
}

int DirectoryState(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool IsDirectory(const std::string& path) { return DirectoryState(path) == 0; }

int UsableDirectory(const std::string& path) {
  if (int err = DirectoryState(path)) return err;
  return access(path.c_str(), R_OK | W_OK | X_OK) == 0 ? 0 : errno;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

int RemoveTree(const std::string& given) {
  const std::string path = WithoutTrailingSlash(given);
  int err = 0;
  const int dirFd = OpenOwnDirectory(path, err);
  if (dirFd < 0) return err;
  if ((err = RemoveContents(dirFd))) return err;
  return rmdir(path.c_str()) == 0 ? 0 : errno;
}

int RemoveSomeContents(const std::string& path, unsigned budget) {
  int err = 0;
  const int dirFd = OpenOwnDirectory(WithoutTrailingSlash(path), err);
  if (dirFd < 0) return err;
  return RemoveContents(dirFd, &budget);  // every entry visited and gone, or EAGAIN at the first left
}

int MoveIntoDirectory(const std::string& from, const std::string& dir, const std::string& name) {
  Fd dirFd(open(WithoutTrailingSlash(dir).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dirFd.get() < 0) return errno;
  return renameat(AT_FDCWD, WithoutTrailingSlash(from).c_str(), dirFd.get(), name.c_str()) == 0 ? 0 : errno;
}

int EmptyDirectory(const std::string& path, const std::function<bool(const char* name)>& keep) {
  int err = 0;
  const int dirFd = OpenOwnDirectory(WithoutTrailingSlash(path), err);
  if (dirFd < 0) return err;
  return VisitEntries(dirFd, [&keep](int parent, const char* name, const struct stat& st) {
    return RemoveEntry(parent, name, st, S_ISDIR(st.st_mode) && keep(name));
  });
}

namespace {

int RemoveLeftoversIn(int dirFd, int levels) {
  return VisitEntries(dirFd, [levels](int parent, const char* name, const struct stat& st) {
    if (S_ISREG(st.st_mode) && IsReplaceTempName(name)) return unlinkat(parent, name, 0) != 0 ? errno : 0;
    if (!S_ISDIR(st.st_mode) || levels == 0) return 0;
    const int child = OpenSubdirectory(parent, name);
    return child < 0 ? errno : RemoveLeftoversIn(child, levels - 1);
  });
}

}  // namespace

int RemoveReplaceLeftovers(const std::string& dir, int levels) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  return RemoveLeftoversIn(fd, levels);
}

int FreeDiskSpace(const std::string& dir, unsigned long long& bytes) {
  struct statvfs vfs;
  if (statvfs(dir.c_str(), &vfs) != 0) return errno;
  bytes = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
  return 0;
}

}  // namespace platform
