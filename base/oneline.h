#pragma once
// Text shown on one line of its own, such as an error line.
#include <string>

// `text` with every control character (below 0x20, and DEL) shown as '?', so
// that a name or path from outside can neither break the line nor forge
// another one.
std::string OneLine(const std::string& text);
