#include "core/prefscmdline.h"

#include <cctype>
#include <charconv>

#include "core/prefs.h"

namespace {

CmdLineOptions options;

// A /P path that is a switch in disguise: empty, or "/" and no further "/".
// An absolute POSIX path such as /etc/velmora.ini is a path.
bool LooksLikeSwitch(const std::string& path) {
  return path.empty() || (path[0] == '/' && path.find('/', 1) == std::string::npos);
}

void ApplySettingsPath(CmdLineOptions& o, const std::string& path) {
  if (!LooksLikeSwitch(path)) o.settingsFile = path.substr(0, kMaxPrefPath);
}

bool ParseTick(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= 1 && value <= 3600000;
}

// Handles one long option at args[i]; may take args[i + 1] as its value.
void LongOption(const std::vector<std::string>& args, std::size_t& i, CmdLineOptions& o) {
  std::string name = args[i];
  std::string value;
  bool hasValue = false;
  if (std::size_t eq = name.find('='); eq != std::string::npos) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
    hasValue = true;
  }
  auto takeValue = [&]() {
    if (hasValue) return true;
    if (i + 1 >= args.size()) {
      o.error = "option '" + name + "' requires an argument";
      return false;
    }
    value = args[++i];
    return true;
  };
  auto noValue = [&]() {
    if (hasValue) o.error = "option '" + name + "' doesn't allow an argument";
    return !hasValue;
  };
  if (name == "--activate") {
    if (noValue()) o.processSwitch = 1;
  } else if (name == "--inactive") {
    if (noValue()) o.processSwitch = 0;
  } else if (name == "--headless") {
    if (noValue()) o.headless = true;
  } else if (name == "--help") {
    if (noValue()) o.help = true;
  } else if (name == "--version") {
    if (noValue()) o.version = true;
  } else if (name == "--settings") {
    if (!takeValue()) return;
    if (value.empty()) o.error = "option '--settings' requires a file name";
    else o.settingsFile = value;
  } else if (name == "--tick-ms") {
    if (takeValue() && !ParseTick(value, o.tickMs))
      o.error = "invalid value '" + value + "' for option '--tick-ms' (1 to 3600000)";
  } else {
    o.error = "unrecognized option '" + name + "'";
  }
}

std::vector<std::string> SplitAtBlanks(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    std::size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    if (end > pos) tokens.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return tokens;
}

const CmdLineOptions& Apply(const CmdLineOptions& parsed) {
  options = parsed;
  if (options.error.empty() && !options.settingsFile.empty()) SetSettingsFile(options.settingsFile);
  return options;
}

}  // namespace

CmdLineOptions ParseCmdLine(const std::vector<std::string>& args) {
  CmdLineOptions o;
  for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& token = args[i];
    if (token == "--") break;
    if (token.rfind("--", 0) == 0) {
      LongOption(args, i, o);
    } else if (token == "-h") {
      o.help = true;
    } else if (token.size() > 1 && token[0] == '-') {
      o.error = "unrecognized option '" + token + "'";
    } else if (token.size() > 1 && token[0] == '/') {
      switch (std::toupper(static_cast<unsigned char>(token[1]))) {
        case 'A': o.processSwitch = 1; break;
        case 'I': o.processSwitch = 0; break;
        case 'P':
          if (token.size() > 2) ApplySettingsPath(o, token.substr(2));
          else if (i + 1 < args.size()) ApplySettingsPath(o, args[++i]);
          break;
        default: break;  // unknown switches are ignored
      }
    }
  }
  return o;
}

const CmdLineOptions& ProcessCmdLine(const char* cmdLine) {
  std::string line(cmdLine ? cmdLine : "");
  return Apply(ParseCmdLine(SplitAtBlanks(line.substr(0, 255))));
}

const CmdLineOptions& ProcessCmdLine(int argc, char** argv) {
  std::vector<std::string> args;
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
         "  -h, --help             show this help and exit\n"
         "      --version          show the version and exit\n";
}
