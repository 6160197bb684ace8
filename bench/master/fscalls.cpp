// Counting wrappers of the C library's file-system calls (linked in with
// --wrap, so every call of the program's own code passes here first).
#include "bench/master/fscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

// Counts the program's file-system calls by kind in one process-wide FsCalls, then hands each call
// on unchanged in effect. A call enters a __wrap_ function, which raises one counter and returns
// the result of the matching __real_ function. Callers get the counters by reference, so a
// benchmark can copy them before some work and subtract afterwards.
FsCalls& FsCallCounts() {
  static FsCalls counts;
  return counts;
}

namespace {
// The mode argument of an open that creates.
mode_t CreateMode(int flags, va_list args) {
  // O_WRONLY | O_CREAT with 0644 gives 0644; plain O_RDONLY gives 0 and leaves args unread.
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}
}  // namespace

extern "C" {
// The linker's --wrap binds these names to the C library's functions. Calling opendir by its plain
// name in the wrapper would lead back into the wrapper and recurse. C linkage keeps the names
// unmangled, as the linker needs them.
DIR* __real_opendir(const char* name);
DIR* __real_fdopendir(int fd);
int __real_stat(const char* path, struct stat* st);
int __real_lstat(const char* path, struct stat* st);
int __real_fstatat(int dirfd, const char* path, struct stat* st, int flags);
int __real_open(const char* path, int flags, ...);
int __real_openat(int dirfd, const char* path, int flags, ...);
long __real_syscall(long number, ...);
int __real_rename(const char* from, const char* to);
int __real_unlink(const char* path);
int __real_unlinkat(int dirfd, const char* path, int flags);
int __real_mkdir(const char* path, mode_t mode);
int __real_statvfs(const char* path, struct statvfs* buf);

// Counting comes before the call, so failed attempts count too and errno stays as the library left
// it.
DIR* __wrap_opendir(const char* name) {
  ++FsCallCounts().listings;
  return __real_opendir(name);
}
DIR* __wrap_fdopendir(int fd) {
  ++FsCallCounts().listings;
  return __real_fdopendir(fd);
}
int __wrap_stat(const char* path, struct stat* st) {
  ++FsCallCounts().lookups;
  return __real_stat(path, st);
}
int __wrap_lstat(const char* path, struct stat* st) {
  ++FsCallCounts().lookups;
  return __real_lstat(path, st);
}
int __wrap_fstatat(int dirfd, const char* path, struct stat* st, int flags) {
  ++FsCallCounts().lookups;
  return __real_fstatat(dirfd, path, st, flags);
}
int __wrap_statvfs(const char* path, struct statvfs* buf) {
  ++FsCallCounts().lookups;
  return __real_statvfs(path, buf);
}
int __wrap_open(const char* path, int flags, ...) {
  ++FsCallCounts().opens;
  va_list args;
  va_start(args, flags);
  const mode_t mode = CreateMode(flags, args);
  va_end(args);
  // The mode can be passed every time, because open ignores it when nothing is created.
  return __real_open(path, flags, mode);
}
int __wrap_openat(int dirfd, const char* path, int flags, ...) {
  ++FsCallCounts().opens;
  va_list args;
  va_start(args, flags);
  const mode_t mode = CreateMode(flags, args);
  va_end(args);
  return __real_openat(dirfd, path, flags, mode);
}
// The platform layer calls syscall only for openat2; every argument is
// passed on as the C library's own syscall takes them, six words.
long __wrap_syscall(long number, ...) {
  // openat2 arrives by number and joins the opens; other numbers pass through uncounted.
  if (number == SYS_openat2) ++FsCallCounts().opens;
  va_list args;
  va_start(args, number);
  long a[6];
  for (long& arg : a) arg = va_arg(args, long);
  va_end(args);
  return __real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
int __wrap_rename(const char* from, const char* to) {
  ++FsCallCounts().changes;
  return __real_rename(from, to);
}
int __wrap_unlink(const char* path) {
  ++FsCallCounts().changes;
  return __real_unlink(path);
}
// Removing a directory through AT_REMOVEDIR also counts as one change.
int __wrap_unlinkat(int dirfd, const char* path, int flags) {
  ++FsCallCounts().changes;
  return __real_unlinkat(dirfd, path, flags);
}
int __wrap_mkdir(const char* path, mode_t mode) {
  ++FsCallCounts().changes;
  return __real_mkdir(path, mode);
}
}
