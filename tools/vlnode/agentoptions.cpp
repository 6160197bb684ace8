/*
 * Turns the command line into an AgentOptions, and that into the capability flags sent at
 * registration. Parsing walks the options one at a time, storing each accepted value at once, and
 * stops at the first bad one with its message in the error string. Checks that need the whole
 * line, such as the required options and the form of the node name, run after the walk. The flags
 * are derived from the finished options, so they are to be computed after parsing has succeeded.
 */
#include "tools/vlnode/agentoptions.h"

#include "base/dosname.h"
#include "job/jobpaths.h"
#include "node/netpacket.h"
#include "platform/options.h"

// The defaults and ranges in this text are written out by hand: a change to the initial values in
// AgentOptions or to the limits in ParseAgentOptions has to be repeated here.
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
         "  --caps N            capability flags; bit 0 means the node renders (default 1);\n"
         "                      0x100 (declares), 0x200 (stores), 0x400 (records) follow\n"
         "                      --store and --vtr\n"
         "  --render MODE       command: run the job's command side file (default);\n"
         "                      builtin: the built-in test renderer (PPM frames)\n"
         "  --frame-ms N        time the built-in renderer takes per frame (default 0)\n"
         "  --store DIR         the node's own output directory: Net-to-Disk and\n"
         "                      Net-to-Movie deliver into DIR/JOB, Disk-to-Net reads there\n"
         "  --vtr DIR           a directory standing in for the video recorder\n"
         "  --movie ENCODER     auto (default: ffmpeg when installed), ffmpeg or gif\n"
         "  --work DIR          scratch directory (default: TMPDIR/vlnode-NAME-KEY, one\n"
         "                      per name and shared directory, emptied at the start)\n"
         "  --poll-ms N         time between looks at the node files (default 250); on\n"
         "                      a local file system a change of them ends the wait early\n"
         "  --trace FILE        append a line per packet taken or sent to FILE:\n"
         "                      monotonic microseconds, in or out, the message number\n"
         "  --quiet             print no progress lines\n"
         "  --help, --version\n"
         "\n"
         "Exit status: 0 after a clean disconnect, 1 on a failure, 2 on bad arguments.\n";
}

// The storing and recording bits given by the user are cleared first, so they can't promise a
// directory that was not named. With the default caps of 1 and only --store given, the result is
// 0x301: 1 kept, 0x100 added for declaring and 0x200 for storing.
std::uint32_t RegistrationCaps(const AgentOptions& options) {
  std::uint32_t caps = (options.caps & ~std::uint32_t{capStores | capRecords}) | capDeclares;
  if (!options.store.empty()) caps |= capStores;
  if (!options.vtr.empty()) caps |= capRecords;
  return caps;
}

// Fields are written as their options are met, so after an Error the options may be partly filled
// and should not be used. An option given twice keeps its last value.
AgentParse ParseAgentOptions(int argc, char** argv, AgentOptions& o, std::string& error) {
  // Long options without a short form are numbered from 256 up, clear of any character code; help
  // shares the code of -h, so both spellings reach one case.
  enum {
    kHelp = 'h', kVersion = 256, kShared, kName, kRating, kRam, kVm, kCaps, kRender, kFrameMs, kStore, kVtr,
    kMovie, kWork, kPollMs, kTrace, kQuiet
  };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, kHelp},           {"version", no_argument, nullptr, kVersion},
      {"shared", required_argument, nullptr, kShared}, {"name", required_argument, nullptr, kName},
      {"rating", required_argument, nullptr, kRating}, {"ram", required_argument, nullptr, kRam},
      {"vm", required_argument, nullptr, kVm},         {"caps", required_argument, nullptr, kCaps},
      {"render", required_argument, nullptr, kRender}, {"frame-ms", required_argument, nullptr, kFrameMs},
      {"store", required_argument, nullptr, kStore},   {"vtr", required_argument, nullptr, kVtr},
      {"movie", required_argument, nullptr, kMovie},   {"work", required_argument, nullptr, kWork},
      {"poll-ms", required_argument, nullptr, kPollMs}, {"trace", required_argument, nullptr, kTrace},
      {"quiet", no_argument, nullptr, kQuiet},
      {nullptr, 0, nullptr, 0},
  };
  platform::OptionReader args(argc, argv, "h", kOptions);
  bool ok = true;
  // Testing ok before Next stops the walk right after a failure, so the first error is the one
  // reported and a later --help is not looked at.
  for (int c; ok && (c = args.Next()) != platform::OptionReader::kEnd;) {
    std::uint64_t n = 0;
    // Options without an argument have no value, and a std::string must not be built from a null
    // pointer.
    const std::string value = args.Value() ? args.Value() : "";
    switch (c) {
      // Help and version return at once, before the required options are checked, so they work on
      // their own.
      case kHelp: return AgentParse::Help;
      case kVersion: return AgentParse::Version;
      case kShared: o.shared = value; break;
      case kName: o.name = value; break;
      case kRating:
        // The field changes only when the number is accepted, and the bounds passed to Number
        // match the field's type, so the narrowing cast loses nothing.
        if ((ok = args.Number(1, UINT16_MAX, n))) o.rating = static_cast<std::uint16_t>(n);
        break;
      case kRam:
        if ((ok = args.Number(0, UINT8_MAX, n))) o.ram = static_cast<std::uint8_t>(n);
        break;
      case kVm:
        if ((ok = args.Number(0, UINT8_MAX, n))) o.vm = static_cast<std::uint8_t>(n);
        break;
      case kCaps:
        if ((ok = args.Number(0, UINT32_MAX, n))) o.caps = static_cast<std::uint32_t>(n);
        break;
      case kFrameMs:
        if ((ok = args.Number(0, 3600000, n))) o.frameMs = static_cast<unsigned>(n);
        break;
      case kPollMs:
        // The lower bound of 1 keeps the poll interval from being zero, which would turn waiting
        // into a busy loop.
        if ((ok = args.Number(1, 60000, n))) o.pollMs = static_cast<unsigned>(n);
        break;
      case kRender:
        if (value == "builtin") o.render = AgentOptions::Render::Builtin;
        else if (value == "command") o.render = AgentOptions::Render::Command;
        else ok = args.BadValue("builtin or command");
        break;
      case kMovie:
        if (value == "auto") o.movie = AgentOptions::Movie::Auto;
        else if (value == "ffmpeg") o.movie = AgentOptions::Movie::Ffmpeg;
        else if (value == "gif") o.movie = AgentOptions::Movie::Gif;
        else ok = args.BadValue("auto, ffmpeg or gif");
        break;
      case kStore: o.store = value; break;
      case kVtr: o.vtr = value; break;
      case kWork: o.work = value; break;
      case kTrace: o.trace = value; break;
      case kQuiet: o.quiet = true; break;
      case platform::OptionReader::kWord: ok = args.Fail("unexpected argument '" + value + "'"); break;
      default: ok = false; break;  // a bad option
    }
  }
  // Arguments the reader left unread are refused too, so a stray word is not silently ignored.
  if (ok && args.Leftover()) ok = args.Fail("unexpected argument '" + std::string(args.Leftover()) + "'");
  if (!ok) {
    error = args.Error();
    return AgentParse::Error;
  }
  // An empty value counts as missing: --shared "" ends here just as leaving the option out does.
  if (o.shared.empty() || o.name.empty()) {
    error = "options '--shared' and '--name' are required";
    return AgentParse::Error;
  }
  // Node names are DOS base names under the same rule as job names: the name
  // becomes part of four paths in the shared directory.
  if (!IsDosName(o.name.c_str())) {
    error = "the node name '" + o.name + "' is not 1 to 8 letters, digits or _-$~!#%&@^(){}'";
    return AgentParse::Error;
  }
  return AgentParse::Ok;
}
