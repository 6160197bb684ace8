/*
 * Turns vljob's command line into SubmitOptions. Each option either stores its value or clears a
 * flag that ends the loop, and the reader's error text then goes back to the caller. Options not
 * given keep the defaults of the struct. Only the form of the values is judged here: the order of
 * the frame range, a zero step and the names are left to CheckSubmission.
 */
#include "tools/vljob/submitoptions.h"

#include <limits>
#include <string_view>

#include "node/netpacket.h"
#include "platform/number.h"
#include "platform/options.h"
#include "platform/spawn.h"

namespace {

// "A-B" or a single frame "A".
bool ParseFrames(const std::string& text, std::uint32_t& first, std::uint32_t& last) {
  // Without a dash this is npos, and substr(0, npos) below then takes the whole text as the first
  // number.
  std::size_t dash = text.find('-');
  std::uint64_t a, b;
  if (!platform::ParseNumber(std::string_view(text).substr(0, dash), UINT32_MAX, a)) return false;
  // A single frame becomes a range of one: "7" gives 7 to 7.
  b = a;
  if (dash != std::string::npos && !platform::ParseNumber(std::string_view(text).substr(dash + 1), UINT32_MAX, b))
    return false;
  // Written only after both numbers have parsed, so a bad value leaves the caller's range as it
  // was. The limit of UINT32_MAX above means the casts lose nothing.
  first = static_cast<std::uint32_t>(a);
  last = static_cast<std::uint32_t>(b);
  return true;
}

// The most virtual memory a node can announce: its registration carries it
// in one byte, so a job that needs more would wait for ever.
constexpr std::uint64_t kMaxAnnouncedVM =
    std::numeric_limits<decltype(NetPacket{}.RegVirtMem())>::max();

// A command option's value: at least one argument, since leaving the option
// out is how the built-in renderer is asked for.
bool TakeCommand(platform::OptionReader& args, const std::string& value, std::string& command) {
  // The split serves only as a test for at least one argument; the command is stored unsplit, with
  // its quotes and placeholders.
  if (platform::SplitCommandLine(value).empty())
    return args.Fail("option '" + args.Name() + "' needs a command (leave it out for none)");
  command = value;
  return true;
}

}  // namespace

const char* SubmitUsage() {
  // The 255 MB limit is spelt out here, while the parser derives it from the registration field's
  // type; a change of that type needs a change of this text.
  return "Usage: vljob --shared DIR --name JOB --frames A-B [options]\n"
         "Writes a render job into the farm's shared directory: the job directory,\n"
         "its job file, the command side file JOB.CMD and, last, the notice JOB.JBN.\n"
         "\n"
         "  --shared DIR          the shared directory of the master and the nodes\n"
         "  --name JOB            the job's name: 1 to 8 letters, digits or _-$~!#%&@^(){}'\n"
         "  --frames A-B          the frames to render (or a single frame A)\n"
         "  --step S              render every S-th frame from A (default 1)\n"
         "  --composite           add a composite of each frame with its neighbours\n"
         "  --movie               deliver one movie of all frames (Net-to-Movie)\n"
         "                        instead of every frame (Net-to-Disk)\n"
         "  --command CMD         the render command; placeholders {frame} {job} {jobdir}\n"
         "                        {output} (output path without extension) are filled in\n"
         "                        per frame; the command is never run through a shell\n"
         "  --composite-command CMD  the composite command; {input1} is the frame,\n"
         "                        {input2} the previous and {input3} the next one\n"
         "  --require NODE        only NODE takes the tasks that deliver the result\n"
         "  --min-vm MB           virtual memory a node needs to render, 0 to 255\n"
         "                        (the most a node can announce; default 0)\n"
         "  --submitter NAME      the submitter shown by the master (default VLJOB)\n"
         "  --help, --version\n"
         "\n"
         "Without a command a render task is done by agents running the built-in\n"
         "renderer (vlnode --render builtin). Exit status: 0 submitted, 1 failed,\n"
         "2 bad arguments.\n";
}

ParseResult ParseSubmitOptions(int argc, char** argv, SubmitOptions& options, std::string& error) {
  // Values from 256 up belong to options with only a long name and stay clear of the character
  // codes used for short ones.
  enum {
    kHelp = 'h', kVersion = 256, kShared, kName, kFrames, kStep, kComposite, kMovie, kCommand, kCompositeCommand,
    kRequire, kMinVm, kSubmitter
  };
  // The entry of nulls and zeros at the end marks the end of the table and has to stay last.
  static const option kOptions[] = {
      {"help", no_argument, nullptr, kHelp},                  {"version", no_argument, nullptr, kVersion},
      {"shared", required_argument, nullptr, kShared},        {"name", required_argument, nullptr, kName},
      {"frames", required_argument, nullptr, kFrames},        {"step", required_argument, nullptr, kStep},
      {"composite", no_argument, nullptr, kComposite},        {"movie", no_argument, nullptr, kMovie},
      {"command", required_argument, nullptr, kCommand},      {"require", required_argument, nullptr, kRequire},
      {"composite-command", required_argument, nullptr, kCompositeCommand},
      {"min-vm", required_argument, nullptr, kMinVm},         {"submitter", required_argument, nullptr, kSubmitter},
      {nullptr, 0, nullptr, 0},
  };
  platform::OptionReader args(argc, argv, "h", kOptions);
  bool haveFrames = false;
  bool ok = true;
  // The flag is tested before the next option is read, so the first bad option ends the loop and
  // its message is the one reported.
  for (int c; ok && (c = args.Next()) != platform::OptionReader::kEnd;) {
    std::uint64_t n = 0;
    // Options without an argument may have a null value, from which a std::string must not be
    // built.
    const std::string value = args.Value() ? args.Value() : "";
    switch (c) {
      // Returns at once, so options after --help are not looked at and missing required ones don't
      // matter; a bad option before it has already ended the loop.
      case kHelp: return ParseResult::Help;
      case kVersion: return ParseResult::Version;
      case kShared: options.shared = value; break;
      case kName: options.name = value; break;
      case kFrames:
        ok = ParseFrames(value, options.first, options.last) || args.BadValue("A-B or A, in frame numbers");
        // Kept apart from the range because frame 0 is a valid value, so a range of 0 to 0 can't
        // show whether --frames was given.
        haveFrames = ok;
        break;
      case kStep:
        // The assignment inside the condition is meant: it records the outcome for the loop and
        // stores the number only on success.
        if ((ok = args.Number(0, UINT32_MAX, n))) options.step = static_cast<std::uint32_t>(n);
        break;
      case kComposite: options.composite = true; break;
      case kMovie: options.movie = true; break;
      case kCommand: ok = TakeCommand(args, value, options.command); break;
      case kCompositeCommand: ok = TakeCommand(args, value, options.compositeCommand); break;
      case kRequire: options.require = value; break;
      case kMinVm:
        // The limit is the largest value of a one-byte field, so it fits the 16-bit minVM.
        if ((ok = args.Number(0, kMaxAnnouncedVM, n))) options.minVM = static_cast<std::uint16_t>(n);
        break;
      case kSubmitter: options.submitter = value; break;
      case platform::OptionReader::kWord: ok = args.Fail("unexpected argument '" + value + "'"); break;
      default: ok = false; break;  // a bad option
    }
  }
  // Words after "--" don't pass through the loop, so they are refused here.
  if (ok && args.Leftover()) ok = args.Fail("unexpected argument '" + std::string(args.Leftover()) + "'");
  if (!ok) {
    error = args.Error();
    return ParseResult::Error;
  }
  // Tested last, so that a bad option is reported before a missing one. An empty value, as in
  // --name "", counts as missing.
  if (options.shared.empty() || options.name.empty() || !haveFrames) {
    error = "options '--shared', '--name' and '--frames' are required";
    return ParseResult::Error;
  }
  return ParseResult::Ok;
}
