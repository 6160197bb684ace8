#pragma once
// What the crash-torture program is told on its command line.
#include <cstdint>
#include <string>

struct TortureOptions {
  unsigned kills = 5;          // master kills per trial
  unsigned agentKills = 2;     // agent kills per trial
  std::uint64_t seed = 0;      // the first trial's seed; trial k runs on seed + k
  bool seedGiven = false;      // false: a seed is drawn and printed
  unsigned trials = 1;
  unsigned tickMs = 10;        // the master's tick and the agents' poll time
  unsigned timeoutSec = 180;   // a trial that has not ended by then fails
  unsigned frames = 200;       // frames of the composite job
  bool keep = false;           // keep every trial's directory
};

enum class TortureParse { Ok, Help, Error };

TortureParse ParseTortureOptions(int argc, char** argv, TortureOptions& options, std::string& error);
const char* TortureUsage();
