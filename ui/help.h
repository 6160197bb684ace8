#pragma once
// The master's help: our own HTML pages, installed beside the program in
// help/, opened with the desktop's handler for file addresses.
#include <QString>
#include <cstdint>

namespace ui {

// Nonzero once the help was opened (the result of the last Help command).
extern std::int16_t bHelped;

// The help's first page: help/velmora.html in the program's directory.
QString HelpFile();
// Opens the first page; true when the desktop took it.
bool OpenHelp();

}  // namespace ui
