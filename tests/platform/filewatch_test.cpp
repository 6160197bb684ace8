// The watch that ends a wait early when a watched file changes.
#include "platform/filewatch.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/tempdir.h"

namespace {

// A wait the test never sits through: a change already made ends it at once.
constexpr std::uint32_t kLongMs = 60000;

// What another program does: opens the file for writing, writes, closes.
void WriteAsAnotherProgram(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(1, write(fd, "x", 1));
  close(fd);
}

TEST(FileWatch, NetworkFileSystemsAreToldByTheirType) {
  const struct {
    std::uint64_t type;
    bool network;
  } rows[] = {
      {0x6969, true},                        // NFS
      {0xFF534D42, true},                    // CIFS
      {0xFFFFFFFFFF534D42ull, true},         // CIFS read through a sign-extended word
      {0xFE534D42, true},                    // SMB2 and SMB3
      {0x65735546, true},                    // FUSE
      {0xEF53, false},                       // ext2, ext3, ext4
      {0x01021994, false},                   // tmpfs
      {0x58465342, false},                   // XFS
  };
  for (const auto& row : rows) EXPECT_EQ(row.network, platform::IsNetworkFileSystemType(row.type)) << row.type;
}

TEST(FileWatch, AChangeEndsTheWaitOnceAFileMadeAgainIsWatchedAgainAndAForgottenOneIsNot) {
  testing_support::TempDir dir;
  platform::FileWatch watch(dir.path());
  if (!watch.On()) GTEST_SKIP() << "no inotify for " << dir.path();
  const std::string in = dir.Write("NODE1.IN", "");
  watch.Watch(in);
  watch.Watch(dir.File("NODE1.OUT"));  // not there yet

  EXPECT_FALSE(watch.Wait(0));  // nothing changed
  WriteAsAnotherProgram(in);
  EXPECT_TRUE(watch.Wait(kLongMs));
  EXPECT_FALSE(watch.Wait(0));  // the change was used up

  // Removed and made anew, as the master does at a new session; a file that
  // appeared meanwhile is taken up too.
  ASSERT_EQ(0, std::remove(in.c_str()));
  EXPECT_TRUE(watch.Wait(kLongMs));
  dir.Write("NODE1.IN", "");
  dir.Write("NODE1.OUT", "");
  EXPECT_FALSE(watch.Wait(0));  // takes both up; their making came before
  WriteAsAnotherProgram(in);
  EXPECT_TRUE(watch.Wait(kLongMs));
  WriteAsAnotherProgram(dir.File("NODE1.OUT"));
  EXPECT_TRUE(watch.Wait(kLongMs));

  watch.Forget(dir.File("NODE1.OUT"));
  WriteAsAnotherProgram(dir.File("NODE1.OUT"));
  EXPECT_FALSE(watch.Wait(0));
}

}  // namespace
