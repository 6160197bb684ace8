#pragma once
// The exclusive-use token: a named lock file taken with flock, so the kernel
// gives it back when the holder ends, even by a crash.
#include <string>

namespace platform {

class ExclusiveToken {
 public:
  ExclusiveToken() = default;
  ExclusiveToken(const ExclusiveToken&) = delete;
  ExclusiveToken& operator=(const ExclusiveToken&) = delete;
  ~ExclusiveToken();
  // Takes the token called `name`; false when another process holds it.
  bool Acquire(const std::string& name);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace platform
