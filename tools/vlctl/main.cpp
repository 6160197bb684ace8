// vlctl: sends one console command to a master started with --control and
// prints its answer.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/options.h"
#include "tools/vlctl/ctlclient.h"

namespace {

// The exit status when no whole answer came (no master, or it went away).
constexpr int kNoAnswer = 3;

// The default timeout and the exit statuses given here are repeated by hand from main and
// kNoAnswer, so they have to change together.
const char* Usage() {
  return "Usage: vlctl [--timeout SECONDS] SOCKET COMMAND...\n"
         "Sends one operator console command to the master started with\n"
         "'velmora --headless --control SOCKET' and prints its answer.\n"
         "Everything after SOCKET is the command, options included (jobs --json).\n"
         "\n"
         "  --timeout SECONDS   wait at most this long for the answer (default 30)\n"
         "  --help, --version\n"
         "\n"
         "Exit status: 0 answered, 1 the answer is an error (a line beginning\n"
         "'error:'), 2 bad arguments, 3 no whole answer (no master at SOCKET, it\n"
         "went away, or the time ran out).\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Options with only a long name get values from 256 up, beyond any character, so they can't
  // clash with a short option's letter.
  enum { kHelp = 'h', kVersion = 256, kTimeout };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {"timeout", required_argument, nullptr, kTimeout},
      {nullptr, 0, nullptr, 0},
  };
  platform::OptionReader args(argc, argv, "h", kOptions);
  std::uint64_t timeoutSeconds = 30;
  std::string socket;
  std::vector<std::string> words;
  // Reading options stops once the socket is known. In "vlctl SOCKET jobs --json" the "--json"
  // therefore goes to the master as part of the command and is not parsed here.
  for (int c; socket.empty() && (c = args.Next()) != platform::OptionReader::kEnd;) {
    switch (c) {
      case kHelp: std::fputs(Usage(), stdout); return 0;
      case kVersion: std::printf("vlctl %s\n", VL_VERSION); return 0;
      case kTimeout:
        if (!args.Number(1, 86400, timeoutSeconds)) return platform::ReportBadCommandLine("vlctl", args.Error());
        break;
      case platform::OptionReader::kWord:
        socket = args.Value();
        words = args.Rest();
        break;
      default: return platform::ReportBadCommandLine("vlctl", args.Error());
    }
  }
  // After "--" the loop ends without having seen a plain word, so the socket is taken from the
  // front of the remaining words and the others form the command.
  if (socket.empty() && args.Leftover()) {  // "vlctl -- SOCKET COMMAND..."
    words = args.Rest();
    socket = words.front();
    words.erase(words.begin());
  }
  if (socket.empty()) return platform::ReportBadCommandLine("vlctl", "no socket given");
  std::string problem;
  const std::string command = CommandOf(words, problem);
  // CommandOf sets problem whenever it returns an empty command, so there is always a reason to
  // print.
  if (command.empty()) return platform::ReportBadCommandLine("vlctl", problem);

  // The upper limit of 86400 seconds gives 86,400,000 ms, which fits an int.
  const CtlAnswer answer = AskMaster(socket, command, static_cast<int>(timeoutSeconds * 1000));
  // Covers a failed connection, a timeout and a connection closed early alike; the text goes to
  // stderr, so stdout stays empty.
  if (answer.error) {
    std::fprintf(stderr, "vlctl: %s\n", answer.failure.c_str());
    return kNoAnswer;
  }
  std::fputs(answer.text.c_str(), stdout);
  // A refusal from the console is still printed on stdout like any other answer; only the exit
  // status tells it apart.
  return IsErrorAnswer(answer.text) ? 1 : 0;
}
