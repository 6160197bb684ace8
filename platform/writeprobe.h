#pragma once
// Whether a directory takes new files, found by making one.
#include <string>

namespace platform {

// 0 when a new file can be created in directory `dir`, else the errno of the
// failure. The probe is a file of a fresh, unique name, created exclusively
// so that it can never be a file that was already there, and removed again
// at once: nothing else in `dir` is read, changed or deleted.
int ProbeWritableDirectory(const std::string& dir);

}  // namespace platform
