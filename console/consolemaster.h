#pragma once
// The master run headless: start-up in order, the timed loop that runs the
// poll cycle and the operator console on stdin between cycles, and shutdown.
struct CmdLineOptions;

// Runs the master with the console shell after InitPrefs and ProcessCmdLine.
// SIGINT and SIGTERM are the Exit command. Prints one line on stderr naming
// the shared directory, the tick and the start flags. Returns the exit code:
// 0 after Exit, 1 when the settings point nowhere usable (one message says
// why) or another master uses the shared directory.
int RunHeadless(const CmdLineOptions& options);
