#pragma once
// The last change of one file itself, to tell whether it is still the file
// that was seen before.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The last change of `path`, in nanoseconds since the epoch, when `path`
// is a regular file; a symbolic link is never followed. Nothing for any
// other kind of file and for a path that does not exist.
std::optional<std::int64_t> RegularFileModifiedNs(const std::string& path);

}  // namespace platform
