#include "tools/vlnode/agentoptions.h"

#include <string_view>

#include "job/jobpaths.h"
#include "tools/common/cliargs.h"

const char* AgentUsage() {
  return "Usage: vlnode --shared DIR --name NAME [options]\n"
         "A render node: registers with the master through the shared directory,\n"
         "takes tasks, runs them and hands the results back, until SIGTERM or Ctrl-C.\n"
         "\n"
         "  --shared DIR        the shared directory of the master and the nodes\n"
         "  --name NAME         the node's name: 1 to 8 letters, digits or _-$~!#%&@^(){}'\n"
         "  --rating N          speed rating, 1 to 65535 (default 100; higher is faster)\n"
         "  --ram MB            RAM announced to the master, 0 to 255 (default 16)\n"
         "  --vm MB             virtual memory announced, 0 to 255 (default 64)\n"
         "  --caps N            capability flags; bit 0 means the node renders (default 1)\n"
         "  --render MODE       command: run the job's command side file (default);\n"
         "                      builtin: the built-in test renderer (PPM frames)\n"
         "  --frame-ms N        time the built-in renderer takes per frame (default 0)\n"
         "  --store DIR         the node's own output directory: Net-to-Disk and\n"
         "                      Net-to-Movie deliver into DIR/JOB, Disk-to-Net reads there\n"
         "  --vtr DIR           a directory standing in for the video recorder\n"
         "  --movie ENCODER     auto (default: ffmpeg when installed), ffmpeg or gif\n"
         "  --work DIR          scratch directory (default: a temporary one)\n"
         "  --poll-ms N         time between looks at the node files (default 250)\n"
         "  --quiet             print no progress lines\n"
         "  --help, --version\n"
         "\n"
         "Exit status: 0 after a clean disconnect, 1 on a failure, 2 on bad arguments.\n";
}

AgentParse ParseAgentOptions(int argc, char** argv, AgentOptions& o, std::string& error) {
  ArgReader args(argc, argv);
  while (args.Next()) {
    const std::string_view option = args.Option();
    std::string value;
    std::uint64_t n = 0;
    // Reads the option's number, from `min` to `max`.
    auto number = [&](std::uint64_t min, std::uint64_t max) {
      if (!args.Value(value, error)) return false;
      if (ParseNumber(value, max, n) && n >= min) return true;
      error = "option " + std::string(option) + " needs a number from " + std::to_string(min) + " to " +
              std::to_string(max) + ", not '" + value + "'";
      return false;
    };
    bool ok = true;
    if (option == "--help" || option == "-h") {
      return AgentParse::Help;
    } else if (option == "--version") {
      return AgentParse::Version;
    } else if (option == "--shared") {
      ok = args.Value(o.shared, error);
    } else if (option == "--name") {
      ok = args.Value(o.name, error);
    } else if (option == "--rating") {
      ok = number(1, UINT16_MAX);
      o.rating = static_cast<std::uint16_t>(n);
    } else if (option == "--ram") {
      ok = number(0, UINT8_MAX);
      o.ram = static_cast<std::uint8_t>(n);
    } else if (option == "--vm") {
      ok = number(0, UINT8_MAX);
      o.vm = static_cast<std::uint8_t>(n);
    } else if (option == "--caps") {
      ok = number(0, UINT32_MAX);
      o.caps = static_cast<std::uint32_t>(n);
    } else if (option == "--frame-ms") {
      ok = number(0, 3600000);
      o.frameMs = static_cast<unsigned>(n);
    } else if (option == "--poll-ms") {
      ok = number(1, 60000);
      o.pollMs = static_cast<unsigned>(n);
    } else if (option == "--render") {
      ok = args.Value(value, error);
      if (ok && value == "builtin") {
        o.render = AgentOptions::Render::Builtin;
      } else if (ok && value == "command") {
        o.render = AgentOptions::Render::Command;
      } else if (ok) {
        error = "option --render takes builtin or command, not '" + value + "'";
        ok = false;
      }
    } else if (option == "--movie") {
      ok = args.Value(value, error);
      if (ok && value == "auto") {
        o.movie = AgentOptions::Movie::Auto;
      } else if (ok && value == "ffmpeg") {
        o.movie = AgentOptions::Movie::Ffmpeg;
      } else if (ok && value == "gif") {
        o.movie = AgentOptions::Movie::Gif;
      } else if (ok) {
        error = "option --movie takes auto, ffmpeg or gif, not '" + value + "'";
        ok = false;
      }
    } else if (option == "--store") {
      ok = args.Value(o.store, error);
    } else if (option == "--vtr") {
      ok = args.Value(o.vtr, error);
    } else if (option == "--work") {
      ok = args.Value(o.work, error);
    } else if (option == "--quiet") {
      o.quiet = true;
      if (args.HasInlineValue()) {
        error = "option --quiet takes no value";
        ok = false;
      }
    } else {
      error = "unknown option '" + std::string(option) + "'";
      ok = false;
    }
    if (!ok) return AgentParse::Error;
  }
  if (o.shared.empty() || o.name.empty()) {
    error = "--shared and --name are required";
    return AgentParse::Error;
  }
  // Node names are DOS base names under the same rule as job names: the name
  // becomes part of four paths in the shared directory.
  if (!IsUsableJobName(o.name.c_str())) {
    error = "the node name '" + o.name + "' is not 1 to 8 letters, digits or _-$~!#%&@^(){}'";
    return AgentParse::Error;
  }
  return AgentParse::Ok;
}
