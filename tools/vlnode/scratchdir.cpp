#include "tools/vlnode/scratchdir.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/files.h"

namespace {

// A short key of the shared directory's real path (FNV-1a), so agents of the
// same name on two farms of one machine never share a scratch directory.
std::string FarmKey(const std::string& shared) {
  char real[PATH_MAX];
  const std::string path = realpath(shared.c_str(), real) ? std::string(real) : shared;
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
  char key[9];
  std::snprintf(key, sizeof key, "%08x", static_cast<unsigned>(hash));
  return key;
}

// True when `path` is a real directory of this user that no one else may write to.
bool IsOwnPrivateDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int MakePrivateDirectory(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 ? 0 : errno; }

}  // namespace

int OpenScratchDir(const std::string& tmp, const std::string& name, const std::string& shared,
                   std::string& dir) {
  dir = tmp + "/vlnode-" + name + "-" + FarmKey(shared);
  int err = MakePrivateDirectory(dir);
  if (err == EEXIST) {
    // Left by an earlier run of this agent: what it held is of no use now.
    if (!IsOwnPrivateDirectory(dir)) return EEXIST;
    err = platform::RemoveTree(dir);
    if (!err) err = MakePrivateDirectory(dir);
  }
  return err;
}
