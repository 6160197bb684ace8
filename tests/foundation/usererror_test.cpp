/*
 * Reports errors by number or by text and checks the lines that reach a fake shell, with a fake
 * clock wherever the time is part of the expected line. The cases cover number padding, message
 * arguments that do not fit, a number without a message, and empty text, which opens the error
 * window without adding a line.
 */
#include "foundation/usererror.h"

#include <gtest/gtest.h>

#include "tests/support/scoped.h"

namespace {

using testing_support::ScopedFakeClock;
using testing_support::ScopedShell;

TEST(UserError, LineHasTheTimeAndTheRightAlignedNumber) {
  ScopedShell shell;
  ScopedFakeClock clock;
  clock.clock.now.hour = 9;
  clock.clock.now.minute = 5;
  clock.clock.now.second = 3;
  UserError(279, "/srv/render/NODE1.IN");
  UserError(64);  // a message without placeholders
  clock.clock.now.hour = 23;
  // Minute and second keep their values from above, hence 23:05:03.
  UserError(280, "NODE1", 17L);
  ASSERT_EQ(shell->errorLines.size(), 3u);
  EXPECT_EQ(shell->errorLines[0], "09:05:03 #279: Can't find IN /srv/render/NODE1.IN");
  EXPECT_EQ(shell->errorLines[1], "09:05:03 # 64: Null Message");
  EXPECT_EQ(shell->errorLines[2], "23:05:03 #280: IN full in SYNC, node <NODE1>, size 17");
}

TEST(UserError, MissingStringReportsNothing) {
  ScopedShell shell;
  UserError(204, "anything");
  EXPECT_TRUE(shell->errorLines.empty());
  EXPECT_EQ(shell->errorWindowShown, 0);
}

TEST(UserError, MismatchedArgumentsAreReportedOnce) {
  ScopedShell shell;
  ScopedFakeClock clock;
  // The message has four placeholders, so three arguments leave it printed unfilled, with the
  // complaint appended.
  UserError(270, 2, "No such file", "NODE1");  // one argument short
  UserError(273, "two", "NODE1");               // a text for %d
  ASSERT_EQ(shell->errorLines.size(), 2u);
  // Searching backwards from position 0 tests for a prefix, which leaves the wording after the
  // colon open.
  EXPECT_EQ(shell->errorLines[0].rfind("00:00:00 #270: Error %d(%s) creating node <%s> IN %s [bad arguments: ", 0), 0u)
      << shell->errorLines[0];
  EXPECT_TRUE(shell->HasError(273));
}

TEST(UserError, TextReportsOrOnlyShowsTheWindow) {
  ScopedShell shell;
  ScopedFakeClock clock;
  UserError(static_cast<const char*>(nullptr));
  UserError("");
  EXPECT_EQ(shell->errorWindowShown, 2);
  EXPECT_TRUE(shell->errorLines.empty());
  // Long lines are kept whole.
  std::string path(300, 'p');
  UserError(279, path.c_str());
  ASSERT_EQ(shell->errorLines.size(), 1u);
  EXPECT_EQ(shell->errorLines[0], "00:00:00 #279: Can't find IN " + path);
}

}  // namespace
