#include "tools/vlprobe/shareprobe.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/sharedfile.h"
#include "tools/vlprobe/mountcheck.h"

namespace {

using platform::SharedFile;

// A packet's worth of bytes, so the read back checks more than a length.
constexpr std::string_view kProbeData = "vlprobe 17 bytes\n";

std::string Join(const std::string& dir, const std::string& name) {
  return platform::MergePath("", dir, name, "");
}

std::string Failure(int err) { return "error " + std::to_string(err) + " (" + platform::ErrorText(err) + ")"; }

// Runs `attempt` in a second process and returns its exit status (0 to
// 255), or -1 when the process could not be made. The child leaves with
// _exit, so nothing of this process's state is flushed or run twice.
template <typename Attempt>
int InSecondProcess(Attempt attempt) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(attempt());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit status of a second process's open: 0 opened, 1 refused with EACCES
// (the sharing violation), 2 any other failure.
int SecondOpen(const std::string& path) {
  return InSecondProcess([&] {
    SharedFile file;
    const int err = file.Open(path, SharedFile::Mode::ReadWrite);
    return err == 0 ? 0 : err == EACCES ? 1 : 2;
  });
}

ProbeResult Create(const std::string& file) {
  SharedFile out;
  if (int err = out.Create(file, SharedFile::Mode::ReadWrite))
    return {"create", false, "can't create a file: " + Failure(err)};
  if (out.WriteAt(0, kProbeData.data(), kProbeData.size()) != static_cast<long>(kProbeData.size()))
    return {"create", false, "can't write a new file: " + Failure(errno)};
  out.Close();
  std::string back;
  if (int err = platform::ReadWholeFile(file, back)) return {"create", false, "can't read it back: " + Failure(err)};
  if (back != kProbeData) return {"create", false, "a file read back differs from what was written"};
  return {"create", true, "a file made, written and read back"};
}

// Registration renames NAME.NEW to NAME.NOD, and settings and logs are
// replaced by a rename over the old file.
ProbeResult Rename(const std::string& from, const std::string& to, const std::string& dir) {
  if (int err = platform::RenameFile(from, to)) return {"rename", false, "can't rename a file: " + Failure(err)};
  if (platform::FileExists(from) || !platform::FileExists(to))
    return {"rename", false, "after a rename the old name is still there or the new one missing"};
  const std::string other = Join(dir, "OTHER.TMP");
  if (int err = platform::ReplaceFile(other, "old")) return {"rename", false, "can't write a file: " + Failure(err)};
  if (int err = platform::RenameFile(to, other))
    return {"rename", false, "can't rename a file over an existing one: " + Failure(err)};
  std::string back;
  if (platform::ReadWholeFile(other, back) != 0 || back != kProbeData)
    return {"rename", false, "a rename over an existing file left the old content"};
  if (int err = platform::RenameFile(other, to)) return {"rename", false, "can't rename a file: " + Failure(err)};
  return {"rename", true, "renamed to a new name and over an existing file"};
}

// Packet files are opened with exclusive sharing by the master and by the
// node: a second open must be refused while the first is held, and allowed
// once it is closed.
ProbeResult ExclusiveOpen(const std::string& file) {
  SharedFile held;
  if (int err = held.Open(file, SharedFile::Mode::ReadWrite))
    return {"exclusive open", false, "can't open a file with exclusive sharing: " + Failure(err)};
  const int whileHeld = SecondOpen(file);
  held.Close();
  const int afterClose = SecondOpen(file);
  if (whileHeld == 0)
    return {"exclusive open", false,
            "a second process opened a file held with exclusive sharing: the share does not keep "
            "byte-range locks, so master and node can read a packet half-written"};
  if (whileHeld != 1 || afterClose != 0)
    return {"exclusive open", false, "a second process's open failed otherwise than by the sharing rule"};
  return {"exclusive open", true, "refused to a second process while held, allowed after"};
}

// The same rule as seen from another machine: a file `vlprobe --hold` keeps
// open there must be refused here. Nothing when there is no such file.
std::optional<ProbeResult> HeldElsewhere(const std::string& dir) {
  const std::string held = Join(dir, kHeldFileName);
  if (!platform::FileExists(held)) return std::nullopt;
  SharedFile file;
  const int err = file.Open(held, SharedFile::Mode::ReadWrite);
  if (err == EACCES)
    return ProbeResult{"held elsewhere", true, std::string(kHeldFileName) + " held by vlprobe --hold is refused"};
  if (err == 0)
    return ProbeResult{"held elsewhere", false,
                       std::string(kHeldFileName) + " opened although vlprobe --hold should hold it (is it "
                       "running?): locks do not cross machines on this share"};
  return ProbeResult{"held elsewhere", false, "can't open " + std::string(kHeldFileName) + ": " + Failure(err)};
}

// A process's byte-range lock on a file must stop another's lock on the same
// range: this is what the exclusive sharing stands on.
ProbeResult Lock(const std::string& file) {
  const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return {"lock", false, "can't open a file: " + Failure(errno)};
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_len = 0;
  if (fcntl(fd, F_SETLK, &lock) != 0) {
    const int err = errno;
    close(fd);
    return {"lock", false, "can't lock a file: " + Failure(err) + " (locks are switched off on this share)"};
  }
  const int second = InSecondProcess([&] {
    const int other = open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (other < 0) return 2;
    struct flock want = lock;
    return fcntl(other, F_SETLK, &want) == 0 ? 0 : (errno == EAGAIN || errno == EACCES) ? 1 : 2;
  });
  close(fd);
  if (second == 0) return {"lock", false, "a second process locked a range another holds"};
  if (second != 1) return {"lock", false, "a second process's lock failed otherwise than by the held lock"};
  return {"lock", true, "a held lock refuses a second process's lock"};
}

// The master lets a node write its result only while the shared drive has
// more free space than the reserve.
ProbeResult FreeSpace(const std::string& dir) {
  unsigned long long bytes = 0;
  if (int err = platform::FreeDiskSpace(dir, bytes)) return {"free space", false, "can't be read: " + Failure(err)};
  const std::string mb = std::to_string(bytes / 1048576) + " MB free";
  if (bytes == 0) return {"free space", false, mb + ": no node may write its result"};
  return {"free space", true, mb};
}

// Nodes and jobs name files in either case ("proc0\output1\INDX0007.*" for
// PROC0/OUTPUT1/indx0007.tga): the share must keep names as written, and
// the look-up must find them in another case.
ProbeResult CaseHandling(const std::string& dir) {
  const std::string name = "MiXeD.Case";
  if (int err = platform::ReplaceFile(Join(dir, name), "x"))
    return {"case", false, "can't write a file: " + Failure(err)};
  bool kept = false;
  for (const platform::DirEntry& entry : platform::FindFiles(Join(dir, "*.*"))) kept = kept || entry.name == name;
  std::string found;
  const bool lookedUp = platform::LookUp(Join(dir, "mixed.CASE"), &found).has_value();
  const bool insensitive = platform::FileExists(Join(dir, "MIXED.CASE"));
  if (!kept) return {"case", false, "a file's name is not kept as written"};
  if (!lookedUp) return {"case", false, "a name in another case is not found"};
  return {"case", true,
          std::string("names kept as written; the share is case-") + (insensitive ? "insensitive" : "sensitive") +
              ", names are found in any case"};
}

ProbeResult Mount(const std::string& dir, const std::string& table) {
  MountInfo mount;
  if (!FindMount(table, platform::CanonicalPath(dir), mount)) return {"mount", false, "not in the mount table"};
  const std::string where = mount.fsType + " " + mount.source + " on " + mount.mountPoint;
  std::string fatal, advice;
  for (const MountFinding& finding : JudgeMount(mount)) (finding.fatal ? fatal : advice) += "; " + finding.text;
  if (!fatal.empty()) return {"mount", false, where + fatal + advice};
  return {"mount", true, where + (advice.empty() ? "" : " (advice" + advice + ")")};
}

}  // namespace

std::string ProbeFolderName() { return ".vlprobe-" + std::to_string(getpid()); }

std::vector<ProbeResult> ProbeShare(const std::string& dir, const std::string& mountTable) {
  std::vector<ProbeResult> results;
  const std::string scratch = Join(dir, ProbeFolderName());
  if (int err = platform::MakeDirectory(scratch)) {
    results.push_back({"create", false, "can't make a folder in " + dir + ": " + Failure(err)});
    return results;
  }
  const std::string made = Join(scratch, "PROBE.NEW"), renamed = Join(scratch, "PROBE.NOD");
  results.push_back(Create(made));
  if (results.back().passed) {
    results.push_back(Rename(made, renamed, scratch));
    const std::string file = results.back().passed ? renamed : made;
    results.push_back(ExclusiveOpen(file));
    results.push_back(Lock(file));
  }
  if (std::optional<ProbeResult> held = HeldElsewhere(dir)) results.push_back(*held);
  results.push_back(FreeSpace(dir));
  results.push_back(CaseHandling(scratch));
  if (!mountTable.empty()) results.push_back(Mount(dir, mountTable));
  if (int err = platform::RemoveTree(scratch))
    results.push_back({"clean up", false, "can't remove " + scratch + ": " + Failure(err)});
  return results;
}

int HoldShare(const std::string& dir, bool (*stop)()) {
  SharedFile held;
  if (int err = held.Create(Join(dir, kHeldFileName), SharedFile::Mode::ReadWrite)) return err;
  while (!stop()) usleep(100000);
  held.Close();
  return platform::RemoveFile(Join(dir, kHeldFileName));
}
