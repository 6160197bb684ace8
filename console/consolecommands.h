#pragma once
// The operator console: one command a line, the menu commands of the master
// spelled as words.
//
//   process on|off        accept on|off
//   stop JOB  restart JOB  delete JOB  requeue JOB
//   log JOB  errors JOB   (each prints the path of the formatted log written)
//   move JOB up|down|top|bottom|N   (N: the row from 1; the job list is written)
//   disconnect NODE [requeue|abort]   disconnect-all
//   jobs [--json]         NAME STATE QUEUED RENDERED ERRORS PERCENT, tab-separated
//   nodes [--json]        NAME STATE RATING JOB FRAME PERCENT, tab-separated
//   completed             FILE DATE TIME PATH of each kept formatted log, newest first
//   exit
//
// With --json the list is one JSON document on one line. An answer is its
// lines and nothing else; no line of an answer is empty.
//
// An unknown command, a bad argument or an unknown name prints one line
// beginning "error:" and changes nothing.
#include <iosfwd>
#include <string>

class ConsoleShell;

// Runs the command `line` and prints its answer on `out`, flushed. Returns
// cmdEndProgram when the master must end now, else cmdDone.
int RunConsoleCommand(const std::string& line, ConsoleShell& shell, std::ostream& out);
