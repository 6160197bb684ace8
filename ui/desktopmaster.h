#pragma once
// The master on the desktop: the whole run with the Qt shell, from the
// settings to the end of the QApplication.
#include <cstdlib>
#include <functional>

struct CmdLineOptions;

namespace ui {

// Whether a window system can be reached: a platform named for Qt, or an
// X or Wayland display. `env` reads one environment variable (null: unset).
bool DisplayAvailable(const std::function<const char*(const char*)>& env = std::getenv);

// Runs the master with the desktop shell after InitPrefs and ProcessCmdLine.
// Returns the exit code: 0 after Exit (or when the frame can't be built), 1
// when the settings point nowhere usable or another master uses the shared
// directory, 2 when there is no display (the message names --headless).
int RunDesktop(int& argc, char** argv, const CmdLineOptions& options);

}  // namespace ui
