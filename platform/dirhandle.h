#pragma once
// An open directory: a move-only handle that closes it when it goes. Opens
// beneath it resolve a relative path in one call that refuses a symbolic
// link in any component, so no link swapped in on the way is ever followed.
#include <string>
#include <string_view>

namespace platform {

class DirHandle {
 public:
  DirHandle() = default;
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  DirHandle(DirHandle&& other) noexcept;
  DirHandle& operator=(DirHandle&& other) noexcept;
  ~DirHandle();

  // Opens the directory `path`, following it as given (the operator's own
  // path may well hold links). Returns 0, or the errno of the failure.
  int Open(const std::string& path);
  // Opens the directory `inside` (components separated by '/') beneath the
  // open directory `base`. A component that is a symbolic link, or that
  // climbs out of `base`, fails the open with ELOOP or EXDEV before anything
  // is followed. ENOSYS where the system has no such open; EINVAL when
  // `base` is not open or `inside` is absolute.
  int OpenBeneath(const DirHandle& base, std::string_view inside);

  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Gives up the descriptor to the caller, who closes it.
  int Release();
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace platform
