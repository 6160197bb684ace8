#include "tools/vlnode/nodelink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "node/nodefiles.h"
#include "platform/clock.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/sharedfile.h"

NodeLink::NodeLink(const std::string& sharedDir, const std::string& name)
    : dir_(platform::MergePath("", sharedDir, "", "")), name_(name) {}

std::string NodeLink::Path(const char* ext) const {
  return platform::ResolvePath(platform::MergePath("", dir_, name_, ext));
}

int NodeLink::Register(const NetPacket& registration) {
  platform::SharedFile out;
  if (int err = out.Create(Path(kExtOut), platform::SharedFile::Mode::Write)) return err;
  if (int err = out.Truncate(0)) return err;
  out.Close();
  unsigned char bytes[NetPacket::kSize];
  registration.ToBytes(bytes);
  // Written beside NAME.NEW and renamed over it: the master reads the
  // registration as soon as the name appears and refuses a short one.
  return platform::ReplaceFile(Path(kExtNew), std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
}

std::optional<platform::DirEntry> NodeLink::Find(const char* ext, std::string* path, bool seldom) const {
  constexpr std::uint64_t kSeldomSearchMs = 1000;
  const std::string spelt = platform::MergePath("", dir_, name_, ext);
  Spelling& spelling = spellings_[ext];
  const std::string* known[] = {&spelt, &spelling.found};
  for (const std::string* candidate : known) {
    if (candidate->empty()) continue;
    if (std::optional<platform::DirEntry> entry = platform::LookUpAsSpelt(*candidate)) {
      if (path) *path = *candidate;
      return entry;
    }
  }
  const std::uint64_t now = platform::MonotonicMs();
  if (seldom && spelling.searched && now - spelling.searchedAt < kSeldomSearchMs) return std::nullopt;
  spelling.searched = true;
  spelling.searchedAt = now;
  std::string found = spelt;
  std::optional<platform::DirEntry> entry = platform::LookUp(spelt, &found);
  if (entry && found != spelt) spelling.found = found;
  if (path) *path = found;
  return entry;
}

NodeLink::Result NodeLink::Take(NetPacket& packet) {
  // Before the master has attached the node NAME.IN is not there for a
  // while: looking again later is all its absence means here.
  std::string path;
  std::optional<platform::DirEntry> entry = Find(kExtIn, &path, true);
  if (!entry) return Result::Gone;
  if (entry->size == 0) return Result::Nothing;
  // The master writes NAME.IN only while it is empty and under the same
  // exclusive lock, so holding the lock here means its write is complete.
  platform::SharedFile file;
  if (int err = file.Open(path, platform::SharedFile::Mode::ReadWrite))
    return err == EACCES ? Result::Busy : err == ENOENT ? Result::Gone : Result::Failed;
  unsigned char bytes[NetPacket::kSize];
  if (file.ReadAt(0, bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) return Result::Failed;
  if (file.Truncate(0) != 0) return Result::Failed;
  packet = NetPacket::FromBytes(bytes);
  return Result::Done;
}

NodeLink::Result NodeLink::Send(const NetPacket& packet) {
  // The master looks at the size of NAME.OUT first and opens it, under the
  // exclusive lock, only when it is not empty; it stops listening to a node
  // whose non-empty NAME.OUT it finds locked or shorter than a packet. So the
  // lock is taken only while the file is still empty, to make sure the
  // master is done with it (it cuts the file and then closes it), and
  // released again; then the whole packet goes in with one write. The size
  // thus goes from 0 to 17 in one step with the bytes in place, and the
  // master never meets a lock of ours on a file it wants to read.
  std::string path;
  std::optional<platform::DirEntry> entry = Find(kExtOut, &path);
  if (!entry) return Result::Gone;
  if (entry->size != 0) return Result::Busy;
  {
    platform::SharedFile check;
    if (int err = check.Open(path, platform::SharedFile::Mode::ReadWrite))
      return err == EACCES ? Result::Busy : err == ENOENT ? Result::Gone : Result::Failed;
    unsigned char probe;
    if (check.ReadAt(0, &probe, 1) != 0) return Result::Busy;
  }
  int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Result::Gone : Result::Failed;
  struct stat st;
  unsigned char bytes[NetPacket::kSize];
  packet.ToBytes(bytes);
  const bool written = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                       pwrite(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
  close(fd);
  return written ? Result::Done : Result::Failed;
}

bool NodeLink::Alive() const {
  if (!Find(kExtOut)) return false;
  // The file found last time is looked for first: the look-up of a file that
  // does not exist searches the whole directory for another spelling, and
  // NAME.NEW is there until the master accepts the node, NAME.NOD from then on.
  const char* first = nodFoundLast_ ? kExtNod : kExtNew;
  const char* second = nodFoundLast_ ? kExtNew : kExtNod;
  if (Find(first)) return true;
  if (!Find(second)) return false;
  nodFoundLast_ = !nodFoundLast_;
  return true;
}

bool NodeLink::OutEmpty() const {
  std::optional<platform::DirEntry> entry = Find(kExtOut);
  return !entry || entry->size == 0;
}

bool NodeLink::Accepted() const { return Find(kExtNod).has_value(); }

void NodeLink::Leave() {
  platform::RemoveFile(Path(kExtOut));
  platform::RemoveFile(Path(kExtNew));
}

void NodeLink::RemoveLeftovers() {
  platform::RemoveFile(Path(kExtIn));
  platform::RemoveFile(Path(kExtNod));
}
