#pragma once
// Wakes a program that waits for a few files to change, where the file system
// tells it: inotify on a local file system. A network share (NFS, SMB, FUSE
// and the like) is never watched, since inotify does not see what other
// machines change there; waiting is then plain sleeping, and so it is when the
// watch can't be had. Callers look at their files after every wait either way:
// the watch only ends a wait early.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// True for the statfs f_type of a network or cluster file system.
bool IsNetworkFileSystemType(std::uint64_t type);

class FileWatch {
 public:
  // A watch for files in the directory `dir`, off when `dir` is on a network
  // share or inotify can't be had.
  explicit FileWatch(const std::string& dir);
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();

  bool On() const { return fd_ >= 0; }
  // Watches `path` for a write that ends (a file opened for writing being
  // closed) and for its removal or renaming. A file that does not exist yet is
  // taken up at the start of a later wait once it does, and so is a file made
  // anew after it was removed.
  void Watch(const std::string& path);
  // Stops watching `path`.
  void Forget(const std::string& path);
  // Sleeps up to `ms` through the clock, less when a watched file changed
  // since the last wait; the changes seen are used up. True when one ended
  // the wait; false also when the wait ended early for nothing watched.
  bool Wait(std::uint32_t ms);

 private:
  void TakeUpMissing();
  // Reads the events waiting; true when one was a watched file's.
  bool UseUpChanges();

  struct Watched {
    std::string path;
    int wd = -1;  // -1: not watched now
  };
  int fd_ = -1;
  std::vector<Watched> files_;
};

}  // namespace platform
