#pragma once
// The mount that holds a directory, read from the kernel's mount table, and
// what its options mean for the farm's file protocol: a network share that
// drops byte-range locks lets two programs open one packet file, and one
// that caches directory entries or attributes hides a new file for seconds.
#include <string>
#include <vector>

struct MountInfo {
  std::string mountPoint;
  std::string fsType;   // "nfs4", "cifs", "smb3", "ext4", ...
  std::string source;   // "server:/export", "//server/share", "/dev/sda1"
  std::string options;  // the mount's and the file system's options, comma-separated
};

// The entry of mount table `table` (the text of /proc/self/mountinfo) whose
// mount point holds `path` (a resolved absolute path) most closely. False
// when no entry does.
bool FindMount(const std::string& table, const std::string& path, MountInfo& mount);

struct MountFinding {
  bool fatal;         // the protocol is unsafe on this mount
  std::string text;   // what is wrong and what to mount with instead
};

// What the options of a network mount put at risk; nothing for a local file
// system or a network mount set up as the guide says.
std::vector<MountFinding> JudgeMount(const MountInfo& mount);
