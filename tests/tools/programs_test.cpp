// vljob's refusals and vlctl's answers and exit statuses, as a user runs the
// programs: vljob on a temporary shared directory, vlctl against the real
// master started headless with a control socket.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/childprocess.h"
#include "tests/e2e/masterprocess.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using e2e::milliseconds;

// The status keeps its -1 when the start fails, the wait fails or a signal ends the program, so
// none of these can pass for one of the statuses 0 to 3 the tests expect.
struct Outcome {
  int status = -1;  // the exit status, or -1 when the program did not end by exiting
  std::string output;
};

// Runs the program to its end with stdout and stderr into one log.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const testing_support::TempDir& temp) {
  const std::string log = temp.File("program.log");
  // Every run of a test logs to this one path, so the text of the run before has to go, or it
  // could be read as the output of this one.
  fs::remove(log);
  Outcome outcome;
  const pid_t pid = e2e::Spawn(program, args, log);
  int status = 0;
  // The pid is checked first because waitpid(-1) waits for any child, which could reap the master
  // instead. WEXITSTATUS means something only when WIFEXITED holds, so a program ended by a signal
  // leaves -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.output = testing_support::TempDir::ReadPath(log);
  return outcome;
}

TEST(VljobRefuses, WhatNoNodeCouldRunWithStatusTwoAndWritesNothing) {
  testing_support::TempDir temp;
  fs::create_directories(temp.File("net"));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // {outputs}, {Frame} and {inputx} each come close to a name that is accepted, so the match has
  // to be whole and case-sensitive. 256 is the first value past the upper bound of 255.
  const Case cases[] = {
      {{"--command", "render {bogus} -o {output}"}, "unknown placeholder {bogus}"},
      {{"--command", "render -o {outputs}"}, "unknown placeholder {outputs}"},
      {{"--command", "render {Frame}"}, "unknown placeholder {Frame}"},
      {{"--composite", "--composite-command", "blend {input1} {inputx}"}, "unknown placeholder {inputx}"},
      {{"--command", "render \"my scene.blend -f {frame}"}, "leaves a double quote open"},
      {{"--command", ""}, "'--command' needs a command"},
      {{"--command", "   "}, "'--command' needs a command"},
      {{"--composite", "--composite-command="}, "'--composite-command' needs a command"},
      {{"--min-vm", "256"}, "'--min-vm' (0 to 255)"},
      {{"--min-vm", "1000"}, "'--min-vm' (0 to 255)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--shared", temp.File("net"), "--name", "SHOT", "--frames", "1-3"};
    // The case's own options follow a set that is complete but for the command. The accepted run
    // below starts with the same set, which shows that a refusal comes from the case's options and
    // not from these.
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.back());
    const Outcome outcome = RunProgram(e2e::ToolBinary("vljob", VL_VLJOB), args, temp);
    EXPECT_EQ(2, outcome.status) << outcome.output;
    EXPECT_NE(std::string::npos, outcome.output.find(c.message)) << outcome.output;
    // Checked after each case and not once at the end, so that the trace names the case that wrote
    // something. It also keeps the directory empty for the next one.
    EXPECT_TRUE(fs::is_empty(temp.File("net")));
  }
  // What stays allowed: braces that are no placeholder name, quotes that
  // close, every placeholder, the most memory a node can announce.
  const std::vector<std::string> accepted{
      "--shared", temp.File("net"), "--name", "SHOT", "--frames", "1-3", "--min-vm", "255", "--command",
      "render \"{jobdir}my scene\" {job} -f {frame} -o {output} {output1} {input} {x y} {}"};
  const Outcome outcome = RunProgram(e2e::ToolBinary("vljob", VL_VLJOB), accepted, temp);
  EXPECT_EQ(0, outcome.status) << outcome.output;
  EXPECT_TRUE(fs::exists(temp.File("net/SHOT.JBN")));
}

// Each test gets a master of its own on a fresh directory. The constructor returns once the
// control socket exists, so a test can run vlctl straight away, and the destructor ends the
// master.
class VlctlTest : public ::testing::Test {
 protected:
  VlctlTest() {
    fs::create_directories(temp.File("net"));
    temp.Write("velmora.ini", "[Paths]\nNetPath=" + temp.File("net") + "/\n");
    master = std::make_unique<e2e::MasterProcess>(std::vector<std::string>{
        "--headless", "--settings", temp.File("velmora.ini"), "--tick-ms", "20", "--control", Socket()});
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // doesn't allow.
    EXPECT_TRUE(e2e::WaitFor([&] { return fs::exists(Socket()); }, [&] { master->Pump(); }))
        << master->err();
  }
  ~VlctlTest() override {
    // The test that sends exit through the socket has already ended the master by now, so the
    // console is used only while it runs.
    if (master->Running()) master->Send("exit");
    master->WaitExit(milliseconds(10000));
  }
  std::string Socket() const { return temp.File("ctl"); }
  Outcome Vlctl(const std::vector<std::string>& args) {
    return RunProgram(e2e::ToolBinary("vlctl", VL_VLCTL), args, temp);
  }

  // Declared before the master and so destroyed after it: the settings file and the socket path
  // lie in this directory.
  testing_support::TempDir temp;
  std::unique_ptr<e2e::MasterProcess> master;
};

TEST_F(VlctlTest, PrintsTheAnswerAndTellsAnErrorByItsStatus) {
  struct Case {
    std::vector<std::string> command;
    int status;
    const char* output;  // the start of what it prints
  };
  // Status 1 goes with the master's "error:" answers, status 2 with a command line vlctl itself
  // turns down. An empty output here matches whatever is printed, so those rows check the status
  // alone.
  const Case cases[] = {
      {{"jobs"}, 0, ""},
      {{"jobs", "--json"}, 0, "{\"jobs\":[]}\n"},
      {{"--timeout", "5", "process", "off"}, 0, ""},
      {{"frobnicate"}, 1, "error: unknown command 'frobnicate'"},
      {{"stop", "NOSUCH"}, 1, "error: no job 'NOSUCH'"},
      {{}, 2, "vlctl: no command given"},
      {{"jobs\nexit"}, 2, "vlctl: a command is one line"},
      {{"--timeout", "0", "jobs"}, 2, "vlctl: invalid value '0' for option '--timeout'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.command;
    // Options before the socket are vlctl's; everything after it is the command.
    const auto at = args.size() > 1 && args[0] == "--timeout" ? args.begin() + 2 : args.begin();
    // {"jobs"} becomes socket, jobs, while {"--timeout", "5", "process", "off"} becomes --timeout,
    // 5, socket, process, off. The empty command leaves just the socket.
    args.insert(at, Socket());
    SCOPED_TRACE(c.command.empty() ? "(none)" : c.command.back());
    const Outcome outcome = Vlctl(args);
    EXPECT_EQ(c.status, outcome.status) << outcome.output;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(0u, outcome.output.rfind(c.output, 0)) << outcome.output;
  }
  EXPECT_EQ("", master->Ask("process on"));  // the console on stdin still answers
  // Also shows that the "exit" after the line break in "jobs\nexit" was not carried out.
  EXPECT_TRUE(master->Running());
}

TEST_F(VlctlTest, ExitThroughTheSocketEndsTheMasterAndRemovesTheSocket) {
  const Outcome outcome = Vlctl({Socket(), "exit"});
  EXPECT_EQ(0, outcome.status) << outcome.output;
  EXPECT_EQ("", outcome.output);
  // The end of the process is awaited before the socket is looked for, since vlctl may have its
  // answer while the master is still shutting down.
  EXPECT_EQ(0, master->WaitExit(milliseconds(10000))) << master->err();
  EXPECT_FALSE(fs::exists(Socket()));
  const Outcome none = Vlctl({Socket(), "jobs"});
  // A status of its own tells a master that can't be reached from a refused command (1) and bad
  // arguments (2).
  EXPECT_EQ(3, none.status);
  EXPECT_NE(std::string::npos, none.output.find("vlctl: can't connect to " + Socket())) << none.output;
}

}  // namespace
