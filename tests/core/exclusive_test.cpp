#include "core/prefsexclusive.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/globals.h"
#include "platform/exclusive.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace {

// CheckExclusive keeps its first answer for the life of the process, so each
// check runs in a child process of its own while this one holds the token of
// another master.
void CheckInChild(const std::string& netDir, int expectedMessages) {
  WinApp::szNetDrive = "";
  WinApp::szNetDir = netDir;
  testing_support::ScopedShell shell;
  int first = CheckExclusive();
  int second = CheckExclusive();
  if (static_cast<int>(shell->messages.size()) != expectedMessages) std::_Exit(3);
  if (expectedMessages &&
      (shell->messages[0].caption != "Velmora" ||
       shell->messages[0].text != "Velmora cannot proceed because\nit has detected another copy of\n"
                                  "Velmora using the same network directory."))
    std::_Exit(4);
  std::_Exit(first != second ? 5 : first ? 0 : 1);
}

TEST(CheckExclusiveDeathTest, SecondMasterOnTheSameDirectoryIsRefused) {
  testing_support::TempDir dir;
  const std::string netDir = dir.Dir();
  platform::ExclusiveToken other;
  ASSERT_TRUE(other.Acquire("Velmora " + netDir));
  EXPECT_EXIT(CheckInChild(netDir, 2), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(CheckInChild(dir.File("other") + "/", 0), ::testing::ExitedWithCode(0), "");
  other.Release();
  EXPECT_EXIT(CheckInChild(netDir, 0), ::testing::ExitedWithCode(0), "");
}

TEST(CheckExclusive, TokenNameIsTheAppNameAndTheMergedDirectory) {
  std::string saved = WinApp::szNetDir;
  WinApp::szNetDir = "/srv/render/";
  EXPECT_EQ(ExclusiveTokenName(), "Velmora /srv/render/");
  WinApp::szNetDir = saved;
}

}  // namespace
