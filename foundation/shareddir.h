#pragma once
// The shared directory of the settings: network drive and directory merged.
#include <string>

// The shared directory, ending in a separator.
std::string SharedDirectory();
