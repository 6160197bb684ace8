#include "platform/filewatch.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/clock.h"

namespace platform {

namespace {

constexpr std::uint32_t kChanges = IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

bool IsNetworkFileSystemType(std::uint64_t type) {
  // f_type is a signed word whose width differs between machines: the magic
  // numbers are 32 bits.
  switch (static_cast<std::uint32_t>(type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2 and SMB3
    case 0x65735546:  // FUSE (sshfs, glusterfs, ...)
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x01161970:  // GFS2
    case 0x7461636F:  // OCFS2
    case 0x0BD00BD0:  // Lustre
    case 0x47504653:  // GPFS
    case 0x564C:      // NCP
      return true;
    default:
      return false;
  }
}

FileWatch::FileWatch(const std::string& dir) {
  struct statfs fs;
  if (statfs(dir.c_str(), &fs) != 0 || IsNetworkFileSystemType(static_cast<std::uint64_t>(fs.f_type))) return;
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

void FileWatch::Watch(const std::string& path) {
  if (!On()) return;
  files_.push_back({path, -1});
  TakeUpMissing();
}

void FileWatch::Forget(const std::string& path) {
  for (auto file = files_.begin(); file != files_.end(); ++file) {
    if (file->path != path) continue;
    if (file->wd >= 0) inotify_rm_watch(fd_, file->wd);
    files_.erase(file);
    return;
  }
}

bool FileWatch::Wait(std::uint32_t ms) {
  if (!On()) {
    SleepMs(ms);
    return false;
  }
  TakeUpMissing();
  // A wait that only the end of a forgotten watch ended counts as none.
  return SleepMsOrUntilReadable(ms, fd_) && UseUpChanges();
}

void FileWatch::TakeUpMissing() {
  for (Watched& file : files_)
    if (file.wd < 0) file.wd = inotify_add_watch(fd_, file.path.c_str(), kChanges);
}

bool FileWatch::UseUpChanges() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return changed;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      for (Watched& file : files_) {
        if (file.wd != event->wd) continue;
        changed = true;
        // The watch of a removed or renamed file ends: a later wait takes
        // up the file made in its place.
        if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
          if (event->mask & IN_MOVE_SELF) inotify_rm_watch(fd_, file.wd);
          file.wd = -1;
        }
      }
    }
  }
}

}  // namespace platform
