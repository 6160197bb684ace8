#include "platform/exclusive.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/tempdir.h"

namespace {

// Runs the tests with their own runtime directory, so no lock file of a real
// session is touched.
class ExclusiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    saved = old ? old : "";
    hadOld = old != nullptr;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadOld) {
      setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  testing_support::TempDir dir;
  std::string saved;
  bool hadOld = false;
};

// Starts a child that takes the token and then waits to be killed; returns
// its id once it holds the token.
pid_t ChildHolding(const std::string& name) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    platform::ExclusiveToken token;
    char ok = token.Acquire(name) ? 1 : 0;
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char ok = 0;
  if (read(ready[0], &ok, 1) != 1) ok = 0;
  close(ready[0]);
  return ok ? pid : -1;
}

TEST_F(ExclusiveTest, SecondHolderIsRefusedUntilTheFirstIsKilled) {
  const std::string name = "velmora /net/farm";
  pid_t holder = ChildHolding(name);
  ASSERT_GT(holder, 0);
  platform::ExclusiveToken token;
  EXPECT_FALSE(token.Acquire(name));
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(token.Acquire(name));
}

TEST_F(ExclusiveTest, SecondTokenInTheSameProcessIsRefusedAndReleaseFreesIt) {
  platform::ExclusiveToken first, second;
  ASSERT_TRUE(first.Acquire("master"));
  EXPECT_FALSE(second.Acquire("master"));
  EXPECT_TRUE(second.Acquire("other master"));
  first.Release();
  EXPECT_TRUE(first.Acquire("master"));
}

std::vector<std::string> Entries(const std::string& path);

TEST_F(ExclusiveTest, HolderRemovesTheLockFileWhenItGivesTheTokenBack) {
  {
    platform::ExclusiveToken token;
    ASSERT_TRUE(token.Acquire("master"));
    EXPECT_EQ(Entries(dir.path()).size(), 1u);
    token.Release();
    EXPECT_TRUE(Entries(dir.path()).empty());
    ASSERT_TRUE(token.Acquire("master"));
  }  // the destructor gives it back too
  EXPECT_TRUE(Entries(dir.path()).empty());
  // A refused taker leaves the holder's file alone.
  platform::ExclusiveToken holder, refused;
  ASSERT_TRUE(holder.Acquire("master"));
  EXPECT_FALSE(refused.Acquire("master"));
  refused.Release();
  EXPECT_EQ(Entries(dir.path()).size(), 1u);
}

// A taker that opened the lock file just before its holder removed it and
// gave the token back must not keep a lock on the removed file, or a third
// taker would create a new file and hold the token at the same time.
platform::ExclusiveToken* leaving = nullptr;
void HolderLeavesNow() {
  if (leaving) std::exchange(leaving, nullptr)->Release();
}

TEST_F(ExclusiveTest, TakerRacingARemovalLocksTheFileTheNameLeadsTo) {
  platform::ExclusiveToken first, second, third;
  ASSERT_TRUE(first.Acquire("master"));
  leaving = &first;
  platform::ExclusiveToken::SetAfterOpenHook(HolderLeavesNow);
  const bool secondTook = second.Acquire("master");
  platform::ExclusiveToken::SetAfterOpenHook(nullptr);
  ASSERT_EQ(leaving, nullptr) << "the hook did not run";
  EXPECT_TRUE(secondTook);
  EXPECT_FALSE(third.Acquire("master"));
  EXPECT_EQ(Entries(dir.path()).size(), 1u);
}

std::vector<std::string> Entries(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = opendir(path.c_str());
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  return names;
}

TEST_F(ExclusiveTest, AnyNameStaysInsideTheLockDirectory) {
  // A separate parent directory, so an escape would land in `dir` where we look.
  const std::string runtime = dir.File("run");
  mkdir(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string names[] = {"../escape", "/etc/passwd", "a/b", std::string(300, 'x'),
                               std::string(300, 'y'), ""};
  platform::ExclusiveToken tokens[6];
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(tokens[i].Acquire(names[i])) << names[i];
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"run"});
  EXPECT_EQ(Entries(runtime).size(), 6u);
  // Long names that differ are different tokens, and the same long name is the same.
  platform::ExclusiveToken again;
  EXPECT_FALSE(again.Acquire(std::string(300, 'x')));
}

}  // namespace
