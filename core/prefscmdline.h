#pragma once
// The command line: the DOS switches /A, /I and /P and the long options.
#include <string>
#include <vector>

// What the command line asked for; the main program reads it.
struct CmdLineOptions {
  int processSwitch = -1;    // -1: none given; 1: /A or --activate; 0: /I or --inactive
  std::string settingsFile;  // /P or --settings; empty: the default file
  bool headless = false;     // --headless
  bool help = false;         // --help or -h
  bool version = false;      // --version
  int tickMs = 1000;         // --tick-ms N, N from 1 to 3600000
  std::string controlSocket; // --control PATH; empty: no control socket
  std::string error;         // a bad option; the caller reports it and ends
};

// Parses the arguments (without the program name). Tokens starting with "/"
// are DOS switches decided by their second character in either case; other
// tokens that are not options are ignored. /A and /I: the last one wins.
// /P takes the rest of its token, or the next token when it is just "/P";
// an empty path or one that looks like a switch ("/" and no further "/") is
// ignored, and such a next token is used up. A /P or --settings path longer
// than kMaxPrefPath is an error. "--" ends the options. Long options are read
// as getopt_long reads them; the error is in the words every program of the
// farm uses.
CmdLineOptions ParseCmdLine(const std::vector<std::string>& args);

// Parses a command line split at blanks (at most its first 255 characters)
// or the program's arguments, makes a given settings file the one in use,
// and keeps the options for LoadInitialPrefs and the main program.
const CmdLineOptions& ProcessCmdLine(const char* cmdLine);
const CmdLineOptions& ProcessCmdLine(int argc, char** argv);
// The options of the last ProcessCmdLine (the defaults before it).
const CmdLineOptions& CmdLine();

// The text of --help.
std::string UsageText(const char* programName);
