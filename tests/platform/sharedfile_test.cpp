/*
 * Checks SharedFile as an exclusive handle: while one object has a file open, any other open of it
 * fails with EACCES, whatever the two modes are. Open and Create return 0 or an errno value, while
 * ReadAt, WriteAt and Size return a count, or -1 when the file is closed. The lock belongs to the
 * object, passes on with a move and ends with Close. Links and FIFOs are refused at the open.
 */
#include "platform/sharedfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/files.h"
#include "tests/support/tempdir.h"

namespace {

using platform::SharedFile;

// Runs `body` in a forked child and returns its exit code.
int InChild(const std::function<int()>& body) {
  // The child leaves through _exit, so it does not run the test program's exit handlers or flush
  // its inherited buffers a second time. An exit code carries only 8 bits, which is enough for the
  // errno values returned here, and a child ended by a signal gives -1.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SharedFile, HeldFileRefusesEveryOtherOpenUntilClosed) {
  testing_support::TempDir dir;
  const std::string path = dir.Write("NODE1.IN", "");
  for (SharedFile::Mode holderMode : {SharedFile::Mode::Read, SharedFile::Mode::Write,
                                      SharedFile::Mode::ReadWrite}) {
    SharedFile holder;
    ASSERT_EQ(holder.Open(path, holderMode), 0);
    for (SharedFile::Mode mode : {SharedFile::Mode::Read, SharedFile::Mode::Write,
                                  SharedFile::Mode::ReadWrite}) {
      SharedFile second;
      // Refusal is checked within this process and from a child, because some kinds of lock, such
      // as classic fcntl record locks, do not conflict inside one process.
      EXPECT_EQ(second.Open(path, mode), EACCES);
      EXPECT_FALSE(second.IsOpen());
      EXPECT_EQ(InChild([&] { SharedFile other; return other.Open(path, mode); }), EACCES);
    }
    holder.Close();
    SharedFile after;
    EXPECT_EQ(after.Open(path, SharedFile::Mode::ReadWrite), 0);
  }
}

TEST(SharedFile, OpenNeverCreatesAndCreateKeepsContent) {
  testing_support::TempDir dir;
  SharedFile file;
  EXPECT_EQ(file.Open(dir.File("NONE.OUT"), SharedFile::Mode::Read), ENOENT);
  EXPECT_EQ(file.Open(dir.File("NONE.OUT"), SharedFile::Mode::Write), ENOENT);
  EXPECT_EQ(file.Create(dir.File("NEW.OUT"), SharedFile::Mode::Write), 0);
  file.Close();

  dir.Write("OLD.OUT", "keep");
  ASSERT_EQ(file.Create(dir.File("OLD.OUT"), SharedFile::Mode::ReadWrite), 0);
  char buffer[8] = {};
  // Asks for 8 bytes and gets the 4 that exist. The zeroed buffer supplies the terminator for the
  // string comparison.
  EXPECT_EQ(file.ReadAt(0, buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "keep");
}

TEST(SharedFile, ReadWriteAndTruncateAtOffsets) {
  testing_support::TempDir dir;
  SharedFile file;
  ASSERT_EQ(file.Create(dir.File("P.IN"), SharedFile::Mode::ReadWrite), 0);
  EXPECT_EQ(file.WriteAt(0, "0123456789", 10), 10);
  EXPECT_EQ(file.WriteAt(4, "ab", 2), 2);
  char buffer[16] = {};
  // Ten bytes less the offset of 2 leaves 8, and the overwrite at offset 4 turned "45" into "ab"
  // without changing the length.
  EXPECT_EQ(file.ReadAt(2, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "23ab6789");
  EXPECT_EQ(file.Size(), 10);
  EXPECT_EQ(file.Truncate(0), 0);
  EXPECT_EQ(file.Size(), 0);
  EXPECT_EQ(file.ReadAt(0, buffer, sizeof buffer), 0);
  file.Close();
  EXPECT_EQ(file.ReadAt(0, buffer, 1), -1);
  EXPECT_EQ(file.Size(), -1);
}

TEST(SharedFile, FileWeMayOnlyReadIsStillLockedAgainstWriters) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  testing_support::TempDir dir;
  const std::string path = dir.Write("RO.OUT", "data");
  chmod(path.c_str(), 0444);
  SharedFile reader;
  ASSERT_EQ(reader.Open(path, SharedFile::Mode::Read), 0);
  // The reader opened the file while it was read-only. Write permission is given back now so that
  // the writer's EACCES can come only from the reader's lock and not from the file mode.
  chmod(path.c_str(), 0644);
  SharedFile writer;
  EXPECT_EQ(writer.Open(path, SharedFile::Mode::Write), EACCES);
}

TEST(SharedFile, MoveHandsOverTheLock) {
  testing_support::TempDir dir;
  const std::string path = dir.Write("M.IN", "");
  SharedFile a;
  ASSERT_EQ(a.Open(path, SharedFile::Mode::ReadWrite), 0);
  SharedFile b(std::move(a));
  EXPECT_FALSE(a.IsOpen());
  EXPECT_TRUE(b.IsOpen());
  SharedFile c;
  EXPECT_EQ(c.Open(path, SharedFile::Mode::Read), EACCES);
  // The refused open left c empty, so it can take over the lock from b. Closing c must then free
  // the file, and the moved-from a must be usable again for the last open.
  c = std::move(b);
  c.Close();
  EXPECT_EQ(a.Open(path, SharedFile::Mode::Read), 0);
}

}  // namespace

namespace {

// Packet file names come from other programs: a link or a FIFO put in their
// place must be refused at once, never followed or waited on.
TEST(SharedFile, RefusesLinksAndNonRegularFiles) {
  testing_support::TempDir dir;
  testing_support::TempDir outside;
  const std::string target = outside.Write("precious", "keep me");
  const std::string link = dir.File("NODE1.OUT");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string fifo = dir.File("NODE2.OUT");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {link, fifo}) {
    SharedFile file;
    // Only failure is required, not a particular errno, since a link and a FIFO may be refused for
    // different reasons.
    EXPECT_NE(file.Open(path, SharedFile::Mode::ReadWrite), 0) << path;
    EXPECT_FALSE(file.IsOpen());
  }
  std::string kept;
  ASSERT_EQ(platform::ReadWholeFile(target, kept), 0);
  EXPECT_EQ(kept, "keep me");
}

}  // namespace
