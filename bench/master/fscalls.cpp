// Counting wrappers of the C library's file-system calls (linked in with
// --wrap, so every call of the program's own code passes here first).
#include "bench/master/fscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

FsCalls& FsCallCounts() {
  static FsCalls counts;
  return counts;
}

extern "C" {
DIR* __real_opendir(const char* name);
int __real_stat(const char* path, struct stat* st);
int __real_lstat(const char* path, struct stat* st);
int __real_fstatat(int dirfd, const char* path, struct stat* st, int flags);
int __real_open(const char* path, int flags, ...);
int __real_rename(const char* from, const char* to);
int __real_unlink(const char* path);
int __real_mkdir(const char* path, mode_t mode);
int __real_statvfs(const char* path, struct statvfs* buf);

DIR* __wrap_opendir(const char* name) {
  ++FsCallCounts().listings;
  return __real_opendir(name);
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
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return __real_open(path, flags, mode);
}
int __wrap_rename(const char* from, const char* to) {
  ++FsCallCounts().changes;
  return __real_rename(from, to);
}
int __wrap_unlink(const char* path) {
  ++FsCallCounts().changes;
  return __real_unlink(path);
}
int __wrap_mkdir(const char* path, mode_t mode) {
  ++FsCallCounts().changes;
  return __real_mkdir(path, mode);
}
}
