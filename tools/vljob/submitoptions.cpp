#include "tools/vljob/submitoptions.h"

#include <string_view>

#include "tools/common/cliargs.h"

namespace {

// "A-B" or a single frame "A".
bool ParseFrames(const std::string& text, std::uint32_t& first, std::uint32_t& last) {
  std::size_t dash = text.find('-');
  std::uint64_t a, b;
  if (!ParseNumber(std::string_view(text).substr(0, dash), UINT32_MAX, a)) return false;
  b = a;
  if (dash != std::string::npos && !ParseNumber(std::string_view(text).substr(dash + 1), UINT32_MAX, b))
    return false;
  first = static_cast<std::uint32_t>(a);
  last = static_cast<std::uint32_t>(b);
  return true;
}

}  // namespace

const char* SubmitUsage() {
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
         "  --min-vm MB           virtual memory a node needs to render (default 0)\n"
         "  --submitter NAME      the submitter shown by the master (default VLJOB)\n"
         "  --help, --version\n"
         "\n"
         "Without a command a render task is done by agents running the built-in\n"
         "renderer (vlnode --render builtin). Exit status: 0 submitted, 1 failed,\n"
         "2 bad arguments.\n";
}

ParseResult ParseSubmitOptions(int argc, char** argv, SubmitOptions& options, std::string& error) {
  ArgReader args(argc, argv);
  bool haveFrames = false;
  while (args.Next()) {
    const std::string_view option = args.Option();
    std::string value;
    auto flag = [&](bool& target) {
      if (args.HasInlineValue()) {
        error = "option " + std::string(option) + " takes no value";
        return false;
      }
      target = true;
      return true;
    };
    auto number = [&](std::uint64_t max, std::uint64_t& target) {
      if (!args.Value(value, error)) return false;
      if (ParseNumber(value, max, target)) return true;
      error = "option " + std::string(option) + " needs a number from 0 to " + std::to_string(max) +
              ", not '" + value + "'";
      return false;
    };
    std::uint64_t n = 0;
    bool ok = true;
    if (option == "--help" || option == "-h") {
      return ParseResult::Help;
    } else if (option == "--version") {
      return ParseResult::Version;
    } else if (option == "--shared") {
      ok = args.Value(options.shared, error);
    } else if (option == "--name") {
      ok = args.Value(options.name, error);
    } else if (option == "--frames") {
      ok = args.Value(value, error);
      if (ok && !ParseFrames(value, options.first, options.last)) {
        error = "option --frames needs A-B or A with frame numbers, not '" + value + "'";
        ok = false;
      }
      haveFrames = ok;
    } else if (option == "--step") {
      ok = number(UINT32_MAX, n);
      options.step = static_cast<std::uint32_t>(n);
    } else if (option == "--composite") {
      ok = flag(options.composite);
    } else if (option == "--movie") {
      ok = flag(options.movie);
    } else if (option == "--command") {
      ok = args.Value(options.command, error);
    } else if (option == "--composite-command") {
      ok = args.Value(options.compositeCommand, error);
    } else if (option == "--require") {
      ok = args.Value(options.require, error);
    } else if (option == "--min-vm") {
      ok = number(UINT16_MAX, n);
      options.minVM = static_cast<std::uint16_t>(n);
    } else if (option == "--submitter") {
      ok = args.Value(options.submitter, error);
    } else {
      error = "unknown option '" + std::string(option) + "'";
      ok = false;
    }
    if (!ok) return ParseResult::Error;
  }
  if (options.shared.empty() || options.name.empty() || !haveFrames) {
    error = "--shared, --name and --frames are required";
    return ParseResult::Error;
  }
  return ParseResult::Ok;
}
