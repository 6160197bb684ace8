// The crash torture of the farm: trials of a real farm whose master and
// agents are killed with SIGKILL at random moments, each checked for a job
// carried to its end with nothing lost. The last line counts the trials.
#include <cstdio>
#include <random>

#include "platform/options.h"
#include "tests/torture/tortureoptions.h"
#include "tests/torture/trial.h"

int main(int argc, char** argv) {
  TortureOptions options;
  std::string error;
  switch (ParseTortureOptions(argc, argv, options, error)) {
    case TortureParse::Help:
      std::fputs(TortureUsage(), stdout);
      return 0;
    case TortureParse::Error:
      return platform::ReportBadCommandLine("torture", error);
    case TortureParse::Ok:
      break;
  }
  if (!options.seedGiven) options.seed = std::random_device()();
  std::printf("seed %llu, %u trials of %u master kills and %u agent kills, %u frames, tick %u ms\n",
              static_cast<unsigned long long>(options.seed), options.trials, options.kills, options.agentKills,
              options.frames, options.tickMs);
  std::fflush(stdout);
  unsigned passed = 0, failed = 0;
  for (unsigned k = 0; k < options.trials; ++k) {
    const std::uint64_t seed = options.seed + k;
    Trial trial(options, seed);
    const bool ok = trial.Run();
    std::printf("trial %u (seed %llu): %s, %s\n", k + 1, static_cast<unsigned long long>(seed),
                ok ? "passed" : "FAILED", trial.Figures().c_str());
    for (const std::string& fault : trial.faults) std::printf("  %s\n", fault.c_str());
    if (!ok) std::fputs(trial.Diagnostics().c_str(), stdout);
    std::fflush(stdout);
    ++(ok ? passed : failed);
  }
  std::printf("%u passed, %u failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
