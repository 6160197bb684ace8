// vlprobe: checks a directory as the farm's shared directory and says what
// passes; with --hold, keeps a file open so that a probe on another machine
// can check that the share's locks reach across machines.
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/options.h"
#include "tools/vlprobe/shareprobe.h"

namespace {

const char kUsage[] =
    "Usage: vlprobe [--hold] DIR\n"
    "Checks that DIR can be the farm's shared directory: a file is created, written,\n"
    "read back and renamed; a file held with exclusive sharing and a locked range\n"
    "are refused to a second process; the free space is read; names keep their\n"
    "case and are found in any case; the mount's options are judged. One line per\n"
    "check, then the count. What it makes goes into DIR/.vlprobe-PID, removed after.\n"
    "\n"
    "  --hold     create DIR/VLPROBE.LCK and hold it with exclusive sharing until\n"
    "             SIGTERM or Ctrl-C; a probe of the same share on another machine\n"
    "             then checks that it is refused there too\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 when every check passes, 1 when one fails, 2 on bad arguments.\n";

// The handler does no more than set this flag, of a type that is valid to write from a signal
// handler. HoldShare polls it through StopRequested and does the closing and removing in normal
// code.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }
bool StopRequested() { return stopRequested != 0; }

// The handlers go in before HoldShare creates the file. With the default action, a signal would
// end the process at once and leave the held file behind in the share.
int Hold(const std::string& dir) {
  struct sigaction action = {};
  action.sa_handler = RequestStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::printf("vlprobe: holding %s/%s; stop with Ctrl-C\n", dir.c_str(), kHeldFileName);
  // Output to a pipe or a file is buffered, and without the flush this line would not show while
  // the program waits.
  std::fflush(stdout);
  // The error can come from creating the file at the start or from removing it after the stop
  // request.
  if (int err = HoldShare(dir, StopRequested)) {
    std::fprintf(stderr, "vlprobe: can't hold %s in %s: %s\n", kHeldFileName, dir.c_str(),
                 platform::ErrorText(err).c_str());
    return 1;
  }
  return 0;
}

int Probe(const std::string& dir) {
  std::string mountTable;
  // The result is not checked: when the table is empty, ProbeShare leaves out the mount check and
  // still makes the others.
  platform::ReadWholeFile("/proc/self/mountinfo", mountTable);
  std::printf("vlprobe: checking %s\n", dir.c_str());
  int passed = 0, failed = 0;
  // ProbeShare returns once its checks are done and its scratch folder has been dealt with, so the
  // lines appear together at the end.
  for (const ProbeResult& result : ProbeShare(dir, mountTable)) {
    std::printf("%-4s  %-15s %s\n", result.passed ? "ok" : "FAIL", result.check.c_str(), result.detail.c_str());
    ++(result.passed ? passed : failed);
  }
  std::printf("vlprobe: %d of %d checks passed%s\n", passed, passed + failed,
              failed ? "; see the NAS guide (nas.md) for the mount settings" : "");
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Long options without a letter are numbered from 256, above the range of a character, so they
  // can't be mistaken for a short option.
  enum { kHelp = 'h', kVersion = 256, kHold };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {"hold", no_argument, nullptr, kHold},
      {nullptr, 0, nullptr, 0},
  };
  platform::OptionReader args(argc, argv, "h", kOptions);
  bool hold = false;
  std::string dir;
  bool ok = true;
  // `ok` is tested before the next argument is read, so the first error ends the loop and is the
  // one reported.
  for (int c; ok && (c = args.Next()) != platform::OptionReader::kEnd;) {
    switch (c) {
      case kHelp: std::fputs(kUsage, stdout); return 0;
      case kVersion: std::printf("vlprobe %s\n", VL_VERSION); return 0;
      case kHold: hold = true; break;
      case platform::OptionReader::kWord:
        // The first word is the directory and a second one is an error: `vlprobe /a /b` fails and
        // names /b. The leftover argument after the loop follows the same rule.
        if (dir.empty()) dir = args.Value();
        else ok = args.Fail("unexpected argument '" + std::string(args.Value()) + "'");
        break;
      default: ok = false; break;  // a bad option
    }
  }
  if (ok && args.Leftover()) {
    if (dir.empty()) dir = args.Leftover();
    else ok = args.Fail("unexpected argument '" + std::string(args.Leftover()) + "'");
  }
  if (ok && dir.empty()) ok = args.Fail("the directory to check is missing");
  if (!ok) return platform::ReportBadCommandLine("vlprobe", args.Error());
  // Tested for both modes, before anything is created in the directory. The status is 1, not the 2
  // of a bad command line, since the arguments themselves were well formed.
  if (int err = platform::UsableDirectory(dir)) {
    std::fprintf(stderr, "vlprobe: %s is not a directory this user can write in: %s\n", dir.c_str(),
                 platform::ErrorText(err).c_str());
    return 1;
  }
  return hold ? Hold(dir) : Probe(dir);
}
