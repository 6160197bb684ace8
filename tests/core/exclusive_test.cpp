#include "core/prefsexclusive.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "foundation/globals.h"
#include "platform/exclusive.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/scoped.h"
#include "tests/support/settingsguard.h"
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
  ASSERT_TRUE(other.Acquire("Velmora " + platform::CanonicalPath(dir.path()) + "/"));
  EXPECT_EXIT(CheckInChild(netDir, 2), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(CheckInChild(dir.File("other") + "/", 0), ::testing::ExitedWithCode(0), "");
  other.Release();
  EXPECT_EXIT(CheckInChild(netDir, 0), ::testing::ExitedWithCode(0), "");
}

TEST(CheckExclusive, TokenNameIsTheAppNameAndTheWholeResolvedDirectory) {
  testing_support::SettingsGuard guard;
  WinApp::szNetDir = "/srv/render/";  // not there: as spelt
  EXPECT_EQ(ExclusiveTokenName(), "Velmora /srv/render/");

  // Two directories alike in their first 79 characters and more are two
  // tokens; two spellings of one directory are one.
  testing_support::TempDir dir;
  const std::string stem = dir.File(std::string(100, 'd'));
  const std::string real = platform::CanonicalPath(dir.path()) + "/" + std::string(100, 'd');
  for (const char* end : {"1", "2"}) ASSERT_EQ(platform::MakeDirectory(stem + end), 0);
  ASSERT_EQ(symlink((stem + "1").c_str(), dir.File("link").c_str()), 0);
  const struct {
    std::string netDir, token;
  } cases[] = {
      {stem + "1/", "Velmora " + real + "1/"},
      {stem + "2/", "Velmora " + real + "2/"},
      {stem + "2/../" + std::string(100, 'd') + "1/", "Velmora " + real + "1/"},
      {dir.File("link") + "/", "Velmora " + real + "1/"},
  };
  for (const auto& c : cases) {
    WinApp::szNetDir = c.netDir;
    EXPECT_EQ(ExclusiveTokenName(), c.token) << c.netDir;
  }
}

}  // namespace
