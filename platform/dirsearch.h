#pragma once
// DOS-style directory search: wildcards, attributes, sizes and the packed
// date and time words of each entry. Names match without regard to case.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS attribute bits of a directory entry.
enum : unsigned {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct DirEntry {
  std::string name;      // the name as it is spelled on disk
  std::uint64_t size = 0;
  unsigned attrib = 0;
  std::uint16_t wDate = 0;  // packed DOS date of the last change
  std::uint16_t wTime = 0;  // packed DOS time of the last change
  std::int64_t modifiedNs = 0;  // the last change in nanoseconds since the epoch
};

// True when `name` matches the DOS wildcard `pattern` ('*' and '?'; "*.*"
// matches every name, "*.NEW" every name with extension NEW), ignoring case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Entries of the directory part of `pathPattern` whose names match its last
// component. Ordinary files only, unless `attrib` asks for directories
// (kAttrDirectory) as well. A directory that can't be read gives no entries.
std::vector<DirEntry> FindFiles(const std::string& pathPattern, unsigned attrib = 0);

// The path, spelled as on disk, of the first entry FindFiles(pathPattern)
// gives, found without looking at the entries after it; nothing when there is none.
std::optional<std::string> FindFirstFile(const std::string& pathPattern);

// Hands the ordinary files of directory `dir` whose names `wanted` accepts,
// in the order FindFiles gives them, to `take(path, entry)` with the path
// spelt as on disk, until `take` returns false. Nothing but the name is
// looked up for a name `wanted` refuses; the directory is found without
// regard to case, as FindFiles finds it.
void FindFilesWhere(const std::string& dir, const std::function<bool(std::string_view)>& wanted,
                    const std::function<bool(const std::string& path, const DirEntry& entry)>& take);

// The directory entry of one file, or nothing when it does not exist. The
// path is looked up as spelt, and only when that fails without regard to
// case. `found`, when given, receives the path as spelt on disk.
std::optional<DirEntry> LookUp(const std::string& path, std::string* found = nullptr);
// The size LookUp gives the file (0 for a directory), found as LookUp finds
// it, without making the rest of its entry; nothing when it does not exist.
std::optional<std::uint64_t> LookUpSize(const std::string& path, std::string* found = nullptr);
// The same looked up only as spelt, which never lists a directory.
std::optional<DirEntry> LookUpAsSpelt(const std::string& path);

}  // namespace platform
