#pragma once
// Where the program is and where the user keeps configuration.
#include <string>

namespace platform {

// The full path of the running program (/proc/self/exe), or empty.
std::string ProgramPath();
// The user's configuration directory: $XDG_CONFIG_HOME when it is an
// absolute path, else $HOME/.config; empty when neither is known. No
// trailing separator.
std::string ConfigHome();

}  // namespace platform
