/*
 * Joins, splits and looks up paths, taking both '/' and '\' as separators. The caseless lookups
 * walk a path from the left, keep the part found so far in resolved, and list a directory only
 * when the exact name is absent there. ResolvePath tries the path as given before turning to
 * FindOtherCase, while ResolveWithoutLinks also stops at the first component that is a symbolic
 * link.
 */
#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The entry of `dir` spelled like `name` without regard to case, or empty.
std::string FindCaseless(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    // The first match in directory order wins, so with both 'A.txt' and 'a.TXT' present the choice
    // depends on the file system.
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat makes a dangling link count as existing.
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string MergePath(std::string_view drive, std::string_view dir, std::string_view name,
                      std::string_view ext) {
  std::string path(drive);
  if (!dir.empty()) {
    path += dir;
    if (!IsSeparator(dir.back())) path += '/';
  }
  path += name;
  if (!ext.empty()) {
    if (ext.front() != '.') path += '.';
    path += ext;
  }
  return path;
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  std::size_t nameStart = 0;
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) {
      nameStart = i;
      break;
    }
  }
  parts.dir = path.substr(0, nameStart);
  std::string_view file = path.substr(nameStart);
  // The last dot decides: 'a/b.tar.gz' gives 'a/', 'b.tar' and '.gz', while '.profile' is all
  // extension with an empty name.
  std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, dot);
    parts.ext = file.substr(dot);
  }
  return parts;
}

std::string CanonicalPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result, which has to be freed here.
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

std::string ResolvePath(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  return FindOtherCase(path).value_or(path);
}

std::optional<std::string> FindOtherCase(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string resolved;
  std::size_t pos = 0;
  if (IsSeparator(path[0])) {
    resolved = "/";
    while (pos < path.size() && IsSeparator(path[pos])) ++pos;
  }
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string component = path.substr(pos, end - pos);
    std::size_t next = end;
    while (next < path.size() && IsSeparator(path[next])) ++next;
    pos = next;
    if (component.empty()) continue;
    std::string candidate = resolved + component;
    if (component != "." && component != ".." && !Exists(candidate)) {
      std::string found = FindCaseless(resolved, component);
      if (found.empty()) return std::nullopt;
      candidate = resolved + found;
    }
    resolved = candidate;
    // A separator is added only where one followed, so a closing one is kept and a run of them
    // becomes a single '/'.
    if (end < path.size()) resolved += '/';
  }
  return resolved;
}

int ResolveWithoutLinks(const std::string& base, std::string_view inside, std::string& resolved) {
  resolved = base;
  bool missing = false;  // a component before does not exist
  for (std::size_t pos = 0; pos < inside.size();) {
    std::size_t end = pos;
    while (end < inside.size() && !IsSeparator(inside[end])) ++end;
    const std::string component(inside.substr(pos, end - pos));
    pos = end + 1;
    // Leading and doubled separators give empty components, so '/x' is still joined beneath base.
    if (component.empty()) continue;
    if (component == "." || component == "..") return EINVAL;
    if (!resolved.empty() && !IsSeparator(resolved.back())) resolved += '/';
    struct stat st;
    std::string candidate = resolved + component;
    // After the first missing component the disk is no longer asked: the rest is joined as spelt,
    // and st, then out of date, goes unread.
    if (!missing && lstat(candidate.c_str(), &st) != 0) {
      const std::string found = FindCaseless(resolved, component);
      // The second lstat fills st for the spelling found, which the link test below needs.
      missing = found.empty() || lstat((resolved + found).c_str(), &st) != 0;
      if (!missing) candidate = resolved + found;
    }
    resolved = std::move(candidate);
    if (!missing && S_ISLNK(st.st_mode)) return ELOOP;
  }
  return 0;
}

}  // namespace platform
