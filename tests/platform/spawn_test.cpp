/*
 * Checks how a typed command line is cut into words and how a program is started from such a list
 * without a shell. StartProgram returns 0 or an errno value and hands out the child's process id,
 * which the tests then use in wait calls to see what became of the real process.
 */
#include "platform/spawn.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/tempdir.h"

namespace {

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"notepad  /net/LOGS.DIR/JOB1.TXT", {"notepad", "/net/LOGS.DIR/JOB1.TXT"}},
      {"\"my editor\" \"a file.txt\"", {"my editor", "a file.txt"}},
      {"ed\tfile", {"ed", "file"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"ed \"\"", {"ed", ""}},  // an empty quoted argument stays
      {"  ", {}},
      {"", {}},
      {"ed \"unclosed arg", {"ed", "unclosed arg"}},
      {"ed x;rm -rf ~", {"ed", "x;rm", "-rf", "~"}},  // no shell: just words
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.args) << c.line;
  }
}

TEST(StartProgram, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  testing_support::TempDir dir;
  // A shell would split this name at the blank and semicolon and run echo; passed as one argument,
  // touch creates one file with exactly this name.
  const std::string odd = dir.File("a b;$(echo x)");
  int pid = 0;
  ASSERT_EQ(platform::StartProgram({"touch", odd}, &pid), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(access(odd.c_str(), F_OK), 0);
  EXPECT_NE(access(dir.File("x").c_str(), F_OK), 0);
}

TEST(StartProgram, MissingProgramIsAnError) {
  EXPECT_EQ(platform::StartProgram({"velmora-no-such-program"}), ENOENT);
  EXPECT_EQ(platform::StartProgram({}), ENOENT);
}

TEST(StartProgram, EndedProgramsAreReapedByTheNextStart) {
  int first = 0;
  ASSERT_EQ(platform::StartProgram({"true"}, &first), 0);
  siginfo_t info;
  // Wait until it has ended, leaving it a zombie.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(first), &info, WEXITED | WNOWAIT), 0);
  int second = 0;
  ASSERT_EQ(platform::StartProgram({"true"}, &second), 0);
  // The child counts as reaped when waitpid finds nothing to wait for; a zombie still left would
  // return its pid.
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  waitpid(second, nullptr, 0);
}

}  // namespace
