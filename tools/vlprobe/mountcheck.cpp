/*
 * Finds the mount a path lies on in the text of the mount table, and turns that mount's options
 * into findings. FindMount fills a MountInfo with the two option lists of the entry joined into
 * one string; JudgeMount splits that string again and passes it to the NFS or the SMB rules by
 * file system type. Both work on the text they are given and open no files, so a table written by
 * hand can drive them. The probe's mount check fails on a fatal finding and shows the others as
 * advice.
 */
#include "tools/vlprobe/mountcheck.h"

#include <sstream>

namespace {

// The mount table escapes blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Needs three more characters after the backslash, so `my\040share` becomes `my share`, while
    // a backslash without three octal digits behind it is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string octal = field.substr(i + 1, 3);
      if (octal.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(octal, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The match must end at a path separator: /mnt/a holds /mnt/a and /mnt/a/b but not /mnt/ab. The
// root is a case of its own because its slash is already that separator.
bool Holds(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/") return true;
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// Empty parts between separators are kept, so field positions stay right; a separator at the very
// end adds no empty part, and empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, at)) parts.push_back(part);
  return parts;
}

// The value of option `name` ("name=value"), "" for a bare "name", and false
// when the option is not there.
bool Option(const std::vector<std::string>& options, const std::string& name, std::string* value = nullptr) {
  for (const std::string& o : options) {
    // Comparing up to and including the "=" keeps `vers` from matching a longer name that starts
    // the same. The first match wins, and `value` is left alone when there is none.
    if (o == name || o.compare(0, name.size() + 1, name + "=") == 0) {
      if (value) *value = o.size() > name.size() ? o.substr(name.size() + 1) : "";
      return true;
    }
  }
  return false;
}

// True when option `name` is there with a number of seconds from 0 to 1.
bool AtMostOneSecond(const std::vector<std::string>& options, const std::string& name) {
  std::string value;
  return Option(options, name, &value) && (value == "0" || value == "1");
}

void JudgeNfs(const std::vector<std::string>& options, std::vector<MountFinding>& findings) {
  if (Option(options, "soft") || Option(options, "softerr"))
    findings.push_back({true, "soft mount: a server that pauses makes writes fail half-way and packets tear; "
                              "mount with 'hard'"});
  std::string localLock;
  // An explicit local_lock=none passes, since it keeps no locks local; another value is reported.
  if (Option(options, "nolock") || (Option(options, "local_lock", &localLock) && localLock != "none"))
    findings.push_back({true, "locks kept on this client only (nolock or local_lock): a second machine can "
                              "open a packet file in use; mount without them"});
  std::string vers;
  if (Option(options, "vers", &vers) && (vers == "2" || vers == "3"))
    findings.push_back({false, "NFS version " + vers + " locks through the separate lock manager and has no "
                               "open-time consistency; mount with vers=4.1 or later"});
  std::string lookupcache;
  const bool freshLookups = Option(options, "lookupcache", &lookupcache) && lookupcache == "none";
  // One of these four settings is enough to drop the advice: lookupcache=none, noac, or actimeo or
  // acdirmax at 0 or 1.
  if (!freshLookups && !Option(options, "noac") && !AtMostOneSecond(options, "actimeo") &&
      !AtMostOneSecond(options, "acdirmax"))
    findings.push_back({false, "directory entries and attributes are cached for up to a minute: a new "
                               "registration, packet or notice shows late; mount with lookupcache=none "
                               "(or actimeo=1)"});
}

void JudgeSmb(const std::vector<std::string>& options, std::vector<MountFinding>& findings) {
  if (Option(options, "nobrl"))
    findings.push_back({true, "nobrl: byte-range locks are not sent to the server, so a second machine can "
                              "open a packet file in use; mount without nobrl"});
  std::string cache;
  if (Option(options, "cache", &cache) && cache != "none")
    findings.push_back({false, "cache=" + cache + ": file data and sizes are cached on this client, so "
                               "another machine's packet shows late; mount with cache=none"});
  std::string vers;
  // Comparing the first character is enough: 1.0 and 2.1 are reported, 3.1.1 is not, and a word
  // such as `default` passes because letters sort after digits.
  if (Option(options, "vers", &vers) && !vers.empty() && vers[0] < '3')
    findings.push_back({false, "SMB version " + vers + " leases and locks differ from SMB3's; mount with "
                               "vers=3.0 or later"});
}

}  // namespace

bool FindMount(const std::string& table, const std::string& path, MountInfo& mount) {
  bool found = false;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    // ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPEROPTIONS
    const std::vector<std::string> fields = Split(line, ' ');
    // The optional fields start at index 6 and vary in number, so the file system type can be
    // located only by searching for the lone "-".
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 2 >= fields.size()) continue;  // not a whole entry
    const std::string point = Unescape(fields[4]);
    // The longest mount point wins: for /srv/farm/jobs, /srv/farm beats /. At equal length the
    // later line replaces the earlier, as a mount made over another hides it.
    if (!Holds(point, path) || (found && point.size() < mount.mountPoint.size())) continue;
    mount.mountPoint = point;
    mount.fsType = fields[dash + 1];
    mount.source = Unescape(fields[dash + 2]);
    // The per-mount options come first, then the file system's own, where settings such as `vers`
    // are found; an entry may end without the latter.
    mount.options = fields[5] + (dash + 3 < fields.size() ? "," + fields[dash + 3] : "");
    found = true;
  }
  return found;
}

std::vector<MountFinding> JudgeMount(const MountInfo& mount) {
  std::vector<MountFinding> findings;
  const std::vector<std::string> options = Split(mount.options, ',');
  if (mount.fsType == "nfs" || mount.fsType == "nfs4") JudgeNfs(options, findings);
  else if (mount.fsType == "cifs" || mount.fsType == "smb3") JudgeSmb(options, findings);
  return findings;
}
