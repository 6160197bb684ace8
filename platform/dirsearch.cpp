#include "platform/dirsearch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <utility>

#include "platform/path.h"

namespace platform {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// '*' matches any run of characters, '?' any one character.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Packed DOS date and time words of `t` in local time.
void PackDosTime(time_t t, std::uint16_t& wDate, std::uint16_t& wTime) {
  struct tm tm;
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
    wDate = (1 << 5) | 1;  // 1980-01-01, the earliest DOS date
    wTime = 0;
    return;
  }
  wDate = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  wTime = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// The entry for `name` with the status `st`.
DirEntry MakeEntry(const std::string& name, const struct stat& st) {
  DirEntry entry;
  entry.name = name;
  if (S_ISDIR(st.st_mode)) {
    entry.attrib |= kAttrDirectory;
  } else {
    entry.size = static_cast<std::uint64_t>(st.st_size);
    entry.attrib |= kAttrArchive;
  }
  if (!(st.st_mode & S_IWUSR)) entry.attrib |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.') entry.attrib |= kAttrHidden;
  PackDosTime(st.st_mtime, entry.wDate, entry.wTime);
  entry.modifiedNs = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  return entry;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // "*.*" and a trailing ".*" also match names without any dot, as in DOS.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return GlobMatch(pattern, name);
}

namespace {

// Hands the entries of the open directory `d` (which it closes) whose names
// `match` accepts, in directory order and each with `dir`, the directory's
// path, to `take(dir, entry)` until it returns false. Ordinary files only,
// unless `attrib` asks for directories or hidden entries as well.
template <typename Match, typename Take>
void ReadDir(DIR* d, const std::string& dir, unsigned attrib, Match& match, Take& take) {
  while (dirent* e = readdir(d)) {
    // Only names that match are looked at further.
    const std::string_view name = e->d_name;
    if (name == "." || name == ".." || !match(name)) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, 0) != 0) continue;
    const bool isDir = S_ISDIR(st.st_mode);
    if (!isDir && !S_ISREG(st.st_mode)) continue;
    if (isDir && !(attrib & kAttrDirectory)) continue;
    DirEntry entry = MakeEntry(std::string(name), st);
    if ((entry.attrib & kAttrHidden) && !(attrib & kAttrHidden)) continue;
    if (!take(dir, std::move(entry))) break;
  }
  closedir(d);
}

// ReadDir of the directory `spelt` (empty or ending in a separator), with
// the directory as found on disk.
template <typename Match, typename Take>
void SearchDir(const std::string& spelt, unsigned attrib, Match match, Take take) {
  // A directory spelled as on disk opens at once; only a failure asks for
  // the spelling without regard to case.
  std::string dir = spelt;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d && !dir.empty()) {
    if (std::optional<std::string> other = FindOtherCase(dir)) {
      dir = std::move(*other);
      if (dir != spelt) d = opendir(dir.c_str());
    }
  }
  if (d) ReadDir(d, dir, attrib, match, take);
}

// `dir` with a separator at its end.
std::string WithSeparator(const std::string& dir) {
  const bool ends = !dir.empty() && (dir.back() == '/' || dir.back() == '\\');
  return ends || dir.empty() ? dir : dir + "/";
}

// The entries FindFiles gives for `pathPattern`, handed on as SearchDir does.
template <typename Take>
void Search(const std::string& pathPattern, unsigned attrib, Take take) {
  const PathParts parts = SplitPath(pathPattern);
  const std::string pattern = parts.name + parts.ext;
  SearchDir(
      parts.dir, attrib, [&pattern](std::string_view name) { return WildcardMatch(pattern, name); },
      std::move(take));
}

}  // namespace

std::vector<DirEntry> FindFiles(const std::string& pathPattern, unsigned attrib) {
  std::vector<DirEntry> entries;
  Search(pathPattern, attrib, [&entries](const std::string&, DirEntry entry) {
    entries.push_back(std::move(entry));
    return true;
  });
  return entries;
}

std::optional<std::string> FindFirstFile(const std::string& pathPattern) {
  std::optional<std::string> found;
  Search(pathPattern, 0, [&found](const std::string& dir, const DirEntry& entry) {
    found = dir + entry.name;
    return false;
  });
  return found;
}

void FindFilesWhere(const std::string& dir, const std::function<bool(std::string_view)>& wanted,
                    const std::function<bool(const std::string&, const DirEntry&)>& take) {
  SearchDir(WithSeparator(dir), 0, wanted,
            [&take](const std::string& found, const DirEntry& entry) { return take(found + entry.name, entry); });
}

namespace {

// The status of `path`, taken as spelt and only when that fails without
// regard to case, with `other` then set to the spelling on disk. False when
// the file does not exist.
bool StatAnyCase(const std::string& path, struct stat& st, std::optional<std::string>& other) {
  if (stat(path.c_str(), &st) == 0) return true;
  other = FindOtherCase(path);
  return other && stat(other->c_str(), &st) == 0;
}

// Sets `found`, when given, to the path as spelt on disk: `other` when the
// look-up took it, else `path`.
void SetFound(const std::string& path, std::optional<std::string>& other, std::string* found) {
  if (found && other) *found = std::move(*other);
  else if (found && found != &path) *found = path;
}

}  // namespace

std::optional<DirEntry> LookUpAsSpelt(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  const PathParts parts = SplitPath(path);
  return MakeEntry(parts.name + parts.ext, st);
}

std::optional<DirEntry> LookUp(const std::string& path, std::string* found) {
  struct stat st;
  std::optional<std::string> other;
  if (!StatAnyCase(path, st, other)) return std::nullopt;
  const PathParts parts = SplitPath(other ? *other : path);
  DirEntry entry = MakeEntry(parts.name + parts.ext, st);
  SetFound(path, other, found);
  return entry;
}

std::optional<std::uint64_t> LookUpSize(const std::string& path, std::string* found) {
  struct stat st;
  std::optional<std::string> other;
  if (!StatAnyCase(path, st, other)) return std::nullopt;
  SetFound(path, other, found);
  return S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
}

}  // namespace platform
