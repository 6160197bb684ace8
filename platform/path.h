#pragma once
// Path merge and split in the DOS manner, on POSIX paths.
// A directory "ends in a separator" when its last character is '\' or '/'.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PathParts {
  std::string drive;  // "C:" or empty (always empty for POSIX paths)
  std::string dir;    // the directory part, ending in a separator, or empty
  std::string name;   // base name without extension
  std::string ext;    // extension with its leading '.', or empty
};

// Merges drive, directory, base name and extension: the directory gets a
// separator appended unless it already ends in one; the extension gets a
// '.' in front unless it starts with one. Empty parts are left out.
std::string MergePath(std::string_view drive, std::string_view dir,
                      std::string_view name, std::string_view ext);

// Splits a path into its four parts, so that MergePath of the parts gives it back.
PathParts SplitPath(std::string_view path);

// The absolute path of `path` with every link, "." and ".." resolved
// (realpath), or `path` unchanged when it can't be resolved.
std::string CanonicalPath(const std::string& path);

// Resolves every component of `path` without regard to case where the exact
// name is absent, as DOS and SMB look names up. Returns the spelling found
// on disk, or `path` unchanged when some component does not exist.
std::string ResolvePath(const std::string& path);

// The spelling on disk of a `path` known not to exist as it is spelt: each
// component is taken as spelt where it exists and found without regard to
// case where not. Nothing when some component does not exist in any case.
std::optional<std::string> FindOtherCase(const std::string& path);

// `base` joined with the relative path `inside` (components separated by '/'
// or '\'), each component of `inside` spelt as on disk (found without regard
// to case where the exact name is absent) and looked at with lstat, so that no
// symbolic link is followed. `base` is taken as it is. Returns 0 with
// `resolved` set; ELOOP when a component is a symbolic link (`resolved` then
// names it); EINVAL when a component is "." or "..". The components from the
// first one that does not exist are kept as spelt.
int ResolveWithoutLinks(const std::string& base, std::string_view inside, std::string& resolved);

}  // namespace platform
