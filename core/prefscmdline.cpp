/*
 * Turns the command line into one CmdLineOptions record. Both ProcessCmdLine overloads reduce
 * their input to a list of words; ParseCmdLine reads that list, handing words that are not options
 * to DosSwitch, and Apply keeps the result for CmdLine. Parsing alone neither changes the kept
 * options nor switches the settings file, as only Apply does that. ProcessCmdLine therefore has to
 * run before code that relies on CmdLine() or on a settings path given by the user.
 */
#include "core/prefscmdline.h"

#include <cctype>

#include "core/prefs.h"
#include "platform/options.h"

namespace {

// Overwritten as a whole by Apply. CmdLine and ProcessCmdLine return references to this object, so
// a reference held across another ProcessCmdLine shows the newer values.
CmdLineOptions options;

// A /P path that is a switch in disguise: empty, or "/" and no further "/".
// An absolute POSIX path such as /etc/velmora.ini is a path.
bool LooksLikeSwitch(const std::string& path) {
  // The search starts at index 1 to skip the leading slash: "/I" has no other and is a switch,
  // "/etc/velmora.ini" has one at index 4, and "farm.ini" is a path because it doesn't start with
  // one.
  return path.empty() || (path[0] == '/' && path.find('/', 1) == std::string::npos);
}

// A settings path longer than the system takes is refused, never cut.
bool TakeSettingsPath(platform::OptionReader& reader, CmdLineOptions& o, const std::string& path) {
  if (path.size() > kMaxPrefPath)
    return reader.Fail("settings file name longer than " + std::to_string(kMaxPrefPath) + " characters");
  // A later path replaces an earlier one, whether it came from /P or --settings.
  o.settingsFile = path;
  return true;
}

bool ApplySettingsPath(platform::OptionReader& reader, CmdLineOptions& o, const std::string& path) {
  // An ignored path yields true without reaching TakeSettingsPath, so parsing goes on and an
  // earlier settingsFile stays.
  return LooksLikeSwitch(path) || TakeSettingsPath(reader, o, path);
}

// A word of the command line: a DOS switch decided by its second character,
// or nothing (other words are ignored, as are unknown switches). False when
// the word is refused.
bool DosSwitch(platform::OptionReader& reader, CmdLineOptions& o) {
  const std::string token = reader.Value();
  if (token.size() < 2 || token[0] != '/') return true;
  // The cast is needed because toupper is undefined for negative values, which a byte above 127
  // gives where char is signed.
  switch (std::toupper(static_cast<unsigned char>(token[1]))) {
    case 'A': o.processSwitch = 1; break;
    case 'I': o.processSwitch = 0; break;
    case 'P':
      if (token.size() > 2) return ApplySettingsPath(reader, o, token.substr(2));
      // With "/P /I" the word "/I" is taken here and dropped as a switch, so it doesn't turn
      // processing off. When no word is left, /P has no effect.
      if (const char* path = reader.TakeWord()) return ApplySettingsPath(reader, o, path);
      break;
    default: break;
  }
  return true;
}

std::vector<std::string> SplitAtBlanks(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // After trailing blanks pos equals the size, so end does too and the test below adds no empty
    // token.
    std::size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    if (end > pos) tokens.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return tokens;
}

const CmdLineOptions& Apply(const CmdLineOptions& parsed) {
  options = parsed;
  // A path read before a bad option is still in the record, but the error keeps it from becoming
  // the file in use.
  if (options.error.empty() && !options.settingsFile.empty()) SetSettingsFile(options.settingsFile);
  return options;
}

}  // namespace

CmdLineOptions ParseCmdLine(const std::vector<std::string>& args) {
  // Long-only options start at 256, above any character code, so they can't collide with a short
  // option; kHelp is 'h' so that -h and --help share a case.
  enum { kHelp = 'h', kActivate = 256, kInactive, kHeadless, kVersion, kSettings, kTickMs, kControl };
  static const option kOptions[] = {
      {"activate", no_argument, nullptr, kActivate},  {"inactive", no_argument, nullptr, kInactive},
      {"headless", no_argument, nullptr, kHeadless},  {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},    {"settings", required_argument, nullptr, kSettings},
      {"tick-ms", required_argument, nullptr, kTickMs}, {"control", required_argument, nullptr, kControl},
      {nullptr, 0, nullptr, 0},
  };
  std::vector<std::string> words{"velmora"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must not grow or change from here on.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  CmdLineOptions o;
  platform::OptionReader reader(static_cast<int>(words.size()), argv.data(), "h", kOptions);
  bool ok = true;
  // ok is tested before Next, so reading stops at the first error.
  for (int c; ok && (c = reader.Next()) != platform::OptionReader::kEnd;) {
    std::uint64_t n = 0;
    switch (c) {
      case kActivate: o.processSwitch = 1; break;
      case kInactive: o.processSwitch = 0; break;
      case kHeadless: o.headless = true; break;
      case kHelp: o.help = true; break;
      case kVersion: o.version = true; break;
      case kSettings:
        // Unlike /P, this form refuses an empty name and skips LooksLikeSwitch, so "/farm.ini" is
        // accepted here.
        if (*reader.Value()) ok = TakeSettingsPath(reader, o, reader.Value());
        else ok = reader.Fail("option '--settings' requires a file name");
        break;
      case kTickMs:
        // The upper bound is one hour in milliseconds, well within the int it is cast to.
        ok = reader.Number(1, 3600000, n);
        if (ok) o.tickMs = static_cast<int>(n);
        break;
      case kControl:
        if (*reader.Value()) o.controlSocket = reader.Value();
        else ok = reader.Fail("option '--control' requires a socket path");
        break;
      case platform::OptionReader::kWord: ok = DosSwitch(reader, o); break;
      default: ok = false; break;  // a bad option
    }
  }
  if (!ok) o.error = reader.Error();
  return o;
}

const CmdLineOptions& ProcessCmdLine(const char* cmdLine) {
  std::string line(cmdLine ? cmdLine : "");
  return Apply(ParseCmdLine(SplitAtBlanks(line.substr(0, 255))));
}

const CmdLineOptions& ProcessCmdLine(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1 because ParseCmdLine puts its own program name in front.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Apply(ParseCmdLine(args));
}

const CmdLineOptions& CmdLine() { return options; }

std::string UsageText(const char* programName) {
  std::string name = programName && *programName ? programName : "velmora";
  return "Usage: " + name + " [OPTION]...\n"
         "The Velmora render-farm master.\n\n"
         "  /A, --activate         start with job processing switched on\n"
         "  /I, --inactive         start with job processing switched off\n"
         "  /P FILE, --settings FILE\n"
         "                         read and write the settings in FILE\n"
         "      --headless         run without a window; errors go to stderr and\n"
         "                         commands are read from stdin\n"
         "      --tick-ms N        poll every N ms while processing (default 1000)\n"
         "      --control PATH     with --headless: also take console commands on\n"
         "                         the Unix socket PATH (see vlctl)\n"
         "  -h, --help             show this help and exit\n"
         "      --version          show the version and exit\n";
}
