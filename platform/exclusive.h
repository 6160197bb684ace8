#pragma once
// The exclusive-use token: a named lock file taken with flock, so the kernel
// gives it back when the holder ends, even by a crash. The lock is what
// counts; the holder removes the file when it gives the token back, and a
// taker keeps a lock only on the file its name still leads to.
#include <string>

namespace platform {

class ExclusiveToken {
 public:
  ExclusiveToken() = default;
  ExclusiveToken(const ExclusiveToken&) = delete;
  ExclusiveToken& operator=(const ExclusiveToken&) = delete;
  ~ExclusiveToken();
  // Takes the token called `name`; false when another holder has it.
  bool Acquire(const std::string& name);
  // Removes the lock file (still holding its lock) and gives the token back.
  void Release();

  // Test seam: called by Acquire between opening the lock file and locking
  // it, the moment at which a holder may remove the file. Null: none.
  static void SetAfterOpenHook(void (*hook)());

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace platform
