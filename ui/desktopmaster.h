#pragma once
// The master on the desktop: the whole run with the Qt shell, from the
// settings to the end of the QApplication.
#include <cstdlib>
#include <functional>

#include "ui/xdisplayprobe.h"

struct CmdLineOptions;

namespace ui {

// Whether a window system can be reached: a platform named for Qt, a
// Wayland display, or an X display that `reachable` connects to. `env` reads
// one environment variable (null: unset).
bool DisplayAvailable(const std::function<const char*(const char*)>& env = std::getenv,
                      const std::function<bool(const char*)>& reachable = XDisplayReachable);

// Runs the master with the desktop shell after InitPrefs and ProcessCmdLine.
// Returns the exit code: 0 after Exit (or when the frame can't be built), 1
// when the settings point nowhere usable or another master uses the shared
// directory, 2 when no display can be opened (the message names --headless).
int RunDesktop(int& argc, char** argv, const CmdLineOptions& options);

}  // namespace ui
