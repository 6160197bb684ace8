/*
 * Turns the command line of the torture program into a TortureOptions and supplies its help text.
 * ParseTortureOptions reads one option at a time through platform::OptionReader, checks each
 * number against its range and stops at the first fault. Options not given keep the values the
 * caller passed in. The error text is set only when the result is TortureParse::Error.
 */
#include "tests/torture/tortureoptions.h"

#include <type_traits>

#include "platform/options.h"

const char* TortureUsage() {
  return "Usage: torture [options]\n"
         "Runs a farm (the master headless, five rendering agents and a storing one)\n"
         "on a composite job, kills the master and agents with SIGKILL at random\n"
         "moments and restarts them, and checks that the job completes with every\n"
         "frame delivered, its log adding up, the job list always sound and nothing\n"
         "written outside the farm directory. The last line counts the trials.\n"
         "\n"
         "  --kills N        master kills per trial (default 5)\n"
         "  --agent-kills N  agent kills per trial (default 2)\n"
         "  --seed S         the first trial's seed (default: drawn and printed);\n"
         "                   trial k runs on S + k - 1\n"
         "  --trials T       trials to run (default 1)\n"
         "  --tick-ms N      the master's tick and the agents' poll time (default 10)\n"
         "  --timeout SEC    a trial not done by then fails (default 180)\n"
         "  --frames N       frames of the job, 3 to 2184 (default 200)\n"
         "  --keep           keep each trial's directory (printed) to look at\n"
         "\n"
         "Exit status: 0 when every trial passed, 1 when one failed, 2 on bad arguments.\n";
}

TortureParse ParseTortureOptions(int argc, char** argv, TortureOptions& o, std::string& error) {
  // Options without a short form are numbered from 256, above every character code, so they can't
  // be mistaken for 'h' or another short option.
  enum { kHelp = 'h', kKills = 256, kAgentKills, kSeed, kTrials, kTickMs, kTimeout, kFrames, kKeep };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, kHelp},
      {"kills", required_argument, nullptr, kKills},
      {"agent-kills", required_argument, nullptr, kAgentKills},
      {"seed", required_argument, nullptr, kSeed},
      {"trials", required_argument, nullptr, kTrials},
      {"tick-ms", required_argument, nullptr, kTickMs},
      {"timeout", required_argument, nullptr, kTimeout},
      {"frames", required_argument, nullptr, kFrames},
      {"keep", no_argument, nullptr, kKeep},
      {nullptr, 0, nullptr, 0},
  };
  platform::OptionReader args(argc, argv, "h", kOptions);
  bool ok = true;
  // Reads the option's number from `min` to `max` into `target`.
  auto number = [&](std::uint64_t min, std::uint64_t max, auto& target) {
    std::uint64_t n = 0;
    if (!args.Number(min, max, n)) return false;
    // The range check has already passed, so the cast to the field's own type comes after the
    // bounds. On a failure the target keeps its old value.
    target = static_cast<std::remove_reference_t<decltype(target)>>(n);
    return true;
  };
  // `ok` is tested before Next, so nothing after the first bad option is read.
  for (int c; ok && (c = args.Next()) != platform::OptionReader::kEnd;) {
    switch (c) {
      // Returns at once: faults after the help option go unseen, while one before it has already
      // ended the loop.
      case kHelp: return TortureParse::Help;
      case kKills: ok = number(0, 100000, o.kills); break;
      case kAgentKills: ok = number(0, 100000, o.agentKills); break;
      // Marks the seed as given in the same step, because 0 is a valid seed and can't stand for
      // "not set".
      case kSeed: ok = o.seedGiven = number(0, UINT64_MAX, o.seed); break;
      case kTrials: ok = number(1, 100000, o.trials); break;
      case kTickMs: ok = number(1, 10000, o.tickMs); break;
      case kTimeout: ok = number(1, 86400, o.timeoutSec); break;
      case kFrames: ok = number(3, 2184, o.frames); break;
      case kKeep: o.keep = true; break;
      case platform::OptionReader::kWord:
        ok = args.Fail("unexpected argument '" + std::string(args.Value()) + "'");
        break;
      default: ok = false; break;  // a bad option
    }
  }
  // Looked at only when the options themselves were good, so an earlier error message is not
  // replaced by this one.
  if (ok && args.Leftover()) ok = args.Fail("unexpected argument '" + std::string(args.Leftover()) + "'");
  if (ok) return TortureParse::Ok;
  error = args.Error();
  return TortureParse::Error;
}
