// Every program of the farm reads its command line the same way: --help and
// --version print to stdout and exit 0; a bad option prints one message and
// the same hint to stderr and exits 2.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"

// POSIX leaves this declaration to the program. RunProgram passes it on, so every program under
// test inherits the environment of the test itself.
extern char** environ;

namespace {

// What one run left behind. The code stays -1 when the program could not be started or was ended
// by a signal; a real exit status lies between 0 and 255, so -1 can't pass for an expected 0 or 2.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// A file that can't be opened reads as an empty string, because the iterator over a failed stream
// equals the end iterator at once.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `program` with `args` in a scratch directory; its exit status and output.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args) {
  testing_support::TempDir dir;
  const std::string out = dir.File("out"), err = dir.File("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added. With /dev/null as stdin, a
  // program that reads its input meets the end of file instead of waiting for a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Output goes to files, not pipes, so a long help text can't fill a pipe and block the child
  // while waitpid waits for it.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The change of directory comes before the program is executed, so relative names in the
  // arguments, such as the "d" of "--shared d", refer to the scratch directory. A relative program
  // path would be looked up there as well.
  posix_spawn_file_actions_addchdir_np(&actions, dir.File("").c_str());
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must be complete before this loop and stay
  // unchanged until the spawn. The null pointer after the last one ends the list.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  Outcome run;
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

// One command line and its expected result. An empty out demands an empty stdout, and an empty err
// demands an empty stderr, hint included.
struct Case {
  const char* program;  // "velmora", "vlnode", "vljob", "vlprobe" or "tandrilo"
  std::vector<std::string> args;
  int code;
  std::string out;  // what stdout starts with
  std::string err;  // the message on stderr, without the program's name and the hint
};

// A program named in the table needs a branch here: an unknown name gives an empty path, and rows
// with an empty path are skipped.
std::string PathOf(const std::string& program) {
  if (program == "velmora") return VL_VELMORA;
  if (program == "vlnode") return VL_VLNODE;
  if (program == "vljob") return VL_VLJOB;
  if (program == "vlprobe") return VL_VLPROBE;
#ifdef VL_TANDRILO
  if (program == "tandrilo") return VL_TANDRILO;
#endif
  return "";
}

TEST(CommandLine, HelpVersionDosSwitchesAndBadOptionsOfEveryProgram) {
  const Case cases[] = {
      {"velmora", {"--help"}, 0, "Usage: velmora [OPTION]...\n", ""},
      {"velmora", {"-h"}, 0, "Usage: velmora [OPTION]...\n", ""},
      {"velmora", {"--version"}, 0, "velmora " VL_VERSION "\n", ""},
      // DOS switches and words are taken in their place, options after them too.
      {"velmora", {"/A", "/i", "/Pother.ini", "stray", "--help"}, 0, "Usage: velmora", ""},
      {"velmora", {"/P", "/etc/velmora.ini", "/X", "--version"}, 0, "velmora ", ""},
      {"velmora", {"--bogus"}, 2, "", "unrecognized option '--bogus'"},
      {"velmora", {"/A", "-x"}, 2, "", "unrecognized option '-x'"},
      {"velmora", {"--settings"}, 2, "", "option '--settings' requires an argument"},
      {"velmora", {"--activate=1"}, 2, "", "option '--activate' doesn't allow an argument"},
      {"velmora", {"--tick-ms", "0"}, 2, "", "invalid value '0' for option '--tick-ms' (1 to 3600000)"},
      {"vlnode", {"--help"}, 0, "Usage: vlnode --shared DIR --name NAME [options]\n", ""},
      {"vlnode", {"--version"}, 0, "vlnode " VL_VERSION "\n", ""},
      {"vlnode", {"--bogus"}, 2, "", "unrecognized option '--bogus'"},
      {"vlnode", {"--shared", "d", "--name"}, 2, "", "option '--name' requires an argument"},
      {"vlnode", {"--rating", "0"}, 2, "", "invalid value '0' for option '--rating' (1 to 65535)"},
      {"vlnode", {"--render", "fast"}, 2, "", "invalid value 'fast' for option '--render' (builtin or command)"},
      {"vlnode", {"--quiet=1"}, 2, "", "option '--quiet' doesn't allow an argument"},
      {"vlnode", {"--shared", "d", "--name", "N", "stray"}, 2, "", "unexpected argument 'stray'"},
      {"vlnode", {"/A"}, 2, "", "unexpected argument '/A'"},
      {"vlnode", {"--shared", "d"}, 2, "", "options '--shared' and '--name' are required"},
      {"vljob", {"--help"}, 0, "Usage: vljob --shared DIR --name JOB --frames A-B [options]\n", ""},
      {"vljob", {"--version"}, 0, "vljob " VL_VERSION "\n", ""},
      {"vljob", {"-x"}, 2, "", "unrecognized option '-x'"},
      {"vljob", {"--frames", "a-b"}, 2, "", "invalid value 'a-b' for option '--frames' (A-B or A, in frame numbers)"},
      {"vljob", {"--movie=yes"}, 2, "", "option '--movie' doesn't allow an argument"},
      {"vljob", {"--comp", "x"}, 2, "", "option '--comp' is ambiguous"},
      {"vljob", {"--min-vm"}, 2, "", "option '--min-vm' requires an argument"},
      {"vljob", {"--", "stray"}, 2, "", "unexpected argument 'stray'"},
      {"vlprobe", {"--help"}, 0, "Usage: vlprobe [--hold] DIR\n", ""},
      {"vlprobe", {"--version"}, 0, "vlprobe " VL_VERSION "\n", ""},
      {"vlprobe", {}, 2, "", "the directory to check is missing"},
      {"vlprobe", {"a", "b"}, 2, "", "unexpected argument 'b'"},
      {"vlprobe", {"--hold=1", "a"}, 2, "", "option '--hold' doesn't allow an argument"},
      {"tandrilo", {"--help"}, 0, "Usage: tandrilo [OPTION]...\n", ""},
      {"tandrilo", {"--bogus"}, 2, "", "unrecognized option '--bogus'"},
      {"tandrilo", {"--help=1"}, 2, "", "option '--help' doesn't allow an argument"},
      {"tandrilo", {"--key"}, 2, "", "option '--key' requires an argument"},
      {"tandrilo", {"--key", "0:Escape"}, 2, "", "invalid value '0:Escape' for option '--key' (R:KEY)"},
      {"tandrilo", {"--capture", "5"}, 2, "", "invalid value '5' for option '--capture' (R:FILE)"},
      {"tandrilo", {"stray"}, 2, "", "unexpected argument 'stray'"},
  };
  for (const Case& c : cases) {
    std::string line = c.program;
    for (const std::string& a : c.args) line += " " + a;
    // The checks in this loop don't stop at a failure, so each message has to carry the command
    // line it belongs to.
    SCOPED_TRACE(line);
    const std::string path = PathOf(c.program);
    if (path.empty()) continue;  // tandrilo is not built without SDL
    const Outcome run = RunProgram(path, c.args);
    EXPECT_EQ(c.code, run.code);
    // Only the beginning is compared, which leaves the help texts free to grow. With an empty
    // c.out this compares two empty strings and proves nothing, hence the separate check below.
    EXPECT_EQ(c.out, run.out.substr(0, c.out.size()));
    if (c.out.empty()) {
      EXPECT_EQ("", run.out);
    }
    const std::string hint = "Try '" + std::string(c.program) + " --help' for more information.\n";
    // The whole of stderr is compared. For vlnode with "--rating 0" it must be "vlnode: invalid
    // value '0' for option '--rating' (1 to 65535)", a newline, then the hint naming vlnode.
    EXPECT_EQ(c.err.empty() ? "" : c.program + std::string(": ") + c.err + "\n" + hint, run.err);
  }
}

}  // namespace
