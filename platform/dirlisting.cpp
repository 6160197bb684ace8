#include "platform/dirlisting.h"

#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "platform/files.h"

namespace platform {

DirListing::DirListing(DirHandle&& dir) {
  if (!dir.IsOpen()) return;
  dir_ = fdopendir(dir.fd());
  if (dir_) dir.Release();  // closed with `dir_`
}

DirListing::~DirListing() {
  if (dir_) closedir(dir_);
}

int DirListing::Read(std::vector<Name>& names) {
  names.clear();
  if (!dir_) return EBADF;
  rewinddir(dir_);
  errno = 0;
  while (dirent* e = readdir(dir_)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool regular = e->d_type == DT_REG;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      // A link counts as the file it leads to, as a search by name finds it.
      struct stat st;
      regular = fstatat(dirfd(dir_), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    names.push_back({std::string(name), regular});
    errno = 0;
  }
  return errno;
}

int DirListing::Remove(const std::string& name) {
  if (!dir_) return EBADF;
  return RemoveFileAt(dirfd(dir_), name);
}

}  // namespace platform
