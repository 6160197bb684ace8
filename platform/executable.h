#pragma once
// Finding the program a name starts, as the program search of the system
// does it.
#include <string>

namespace platform {

// The file that starting `name` would run: `name` itself when it holds a
// '/', else the first directory of $PATH that holds it (an empty entry is
// the working directory; without $PATH, /bin and /usr/bin). Empty unless
// that file is a regular file this process may execute.
std::string FindExecutable(const std::string& name);

}  // namespace platform
