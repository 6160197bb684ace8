/*
 * Checks the path helpers in two groups. Merging and splitting work on the text alone and must
 * undo each other, with both '/' and '\' ending a directory. The resolving functions look at the
 * disk: they match a requested spelling against the entries that exist, and the variant without
 * links also refuses to pass a link or a dot component.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/tempdir.h"

namespace {

TEST(Path, MergeAddsSeparatorAndDotOnlyWhereMissing) {
  struct Case {
    const char *drive, *dir, *name, *ext, *expected;
  };
  const Case cases[] = {
      {"", "/net/", "NODE1", "NEW", "/net/NODE1.NEW"},
      {"", "/net", "NODE1", ".NEW", "/net/NODE1.NEW"},
      {"", "C:\\NETWORK\\", "JOBLIST", "TXT", "C:\\NETWORK\\JOBLIST.TXT"},  // '\' ends a directory too
      {"", "", "NAME", "", "NAME"},
      {"", "dir/", "", "", "dir/"},
      {"C:", "\\NETWORK", "A", "B", "C:\\NETWORK/A.B"},
  };
  for (const Case& c : cases) {
    // An added separator is '/', even after a directory written with backslashes, as in
    // "C:\NETWORK/A.B".
    EXPECT_EQ(platform::MergePath(c.drive, c.dir, c.name, c.ext), c.expected) << c.expected;
  }
}

TEST(Path, SplitGivesBackWhatMergeTakes) {
  struct Case {
    const char *path, *dir, *name, *ext;
  };
  const Case cases[] = {
      {"/net/job1/JOB1.JOB", "/net/job1/", "JOB1", ".JOB"},
      {"proc0\\output1\\indx0007.tga", "proc0\\output1\\", "indx0007", ".tga"},
      {"a.dir/name", "a.dir/", "name", ""},  // a dot in the directory is no extension
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {"/", "/", "", ""},
      {"", "", "", ""},
      {"name.", "", "name", "."},
  };
  for (const Case& c : cases) {
    platform::PathParts parts = platform::SplitPath(c.path);
    EXPECT_EQ(parts.drive, "") << c.path;
    EXPECT_EQ(parts.dir, c.dir) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.ext, c.ext) << c.path;
    // This round trip works because the directory keeps its final separator and the extension
    // keeps its dot, so merging has nothing to add.
    EXPECT_EQ(platform::MergePath(parts.drive, parts.dir, parts.name, parts.ext), c.path);
  }
}

TEST(Path, ResolveFindsEachComponentWithoutRegardToCase) {
  testing_support::TempDir dir;
  mkdir(dir.File("PROC0").c_str(), 0777);
  mkdir(dir.File("PROC0/Output1").c_str(), 0777);
  dir.Write("PROC0/Output1/indx0007.TGA", "x");

  EXPECT_EQ(platform::ResolvePath(dir.File("proc0\\output1\\INDX0007.tga")),
            dir.File("PROC0/Output1/indx0007.TGA"));
  EXPECT_EQ(platform::ResolvePath(dir.File("proc0/output1/")), dir.File("PROC0/Output1/"));
  // The search for another spelling alone tells a missing component apart.
  EXPECT_EQ(platform::FindOtherCase(dir.File("proc0/OUTPUT1/INDX0007.tga")),
            dir.File("PROC0/Output1/indx0007.TGA"));
  // The directories match here but no spelling of the file does, and one unmatched component is
  // enough for no result.
  EXPECT_EQ(platform::FindOtherCase(dir.File("proc0/output1/indx0008.tga")), std::nullopt);
  EXPECT_EQ(platform::FindOtherCase(dir.File("missing/output1")), std::nullopt);
  // An exact name wins over another spelling, and a missing component leaves the path alone.
  dir.Write("PROC0/Output1/indx0007.tga", "y");
  // Now indx0007.TGA and indx0007.tga lie side by side, which takes a file system that tells case
  // apart.
  EXPECT_EQ(platform::ResolvePath(dir.File("PROC0/Output1/indx0007.tga")),
            dir.File("PROC0/Output1/indx0007.tga"));
  // Although PROC0 exists, "proc0" is not corrected: the path comes back either fully resolved or
  // exactly as given.
  EXPECT_EQ(platform::ResolvePath(dir.File("proc0/missing/x")), dir.File("proc0/missing/x"));
}

TEST(Path, ResolveWithoutLinksStopsAtALinkAndAtClimbingOut) {
  testing_support::TempDir dir;
  mkdir(dir.File("JOB1").c_str(), 0777);
  mkdir(dir.File("JOB1/Proc0").c_str(), 0777);
  symlink("/tmp", dir.File("JOB1/PROC1").c_str());
  symlink("/nonexistent", dir.File("JOB1/job1.log").c_str());
  const struct {
    const char* inside;
    int result;
    // With ELOOP this is the path of the link that stopped the walk. It is null for EINVAL, where
    // the output is not checked.
    const char* resolved;  // under the directory
  } cases[] = {
      {"JOB1/PROC0/OUTPUT1", 0, "JOB1/Proc0/OUTPUT1"},  // another case; the missing rest as spelt
      {"job1\\proc0", 0, "JOB1/Proc0"},
      {"JOB1/", 0, "JOB1"},
      {"JOB1/proc1/OUTPUT1", ELOOP, "JOB1/PROC1"},       // the link, under another case
      {"JOB1/JOB1.LOG", ELOOP, "JOB1/job1.log"},        // a dangling link too
      {"JOB1/../JOB1", EINVAL, nullptr},
      {"./JOB1", EINVAL, nullptr},
  };
  for (const auto& c : cases) {
    std::string resolved;
    EXPECT_EQ(platform::ResolveWithoutLinks(dir.Dir(), c.inside, resolved), c.result) << c.inside;
    if (c.resolved) {
      EXPECT_EQ(resolved, dir.File(c.resolved)) << c.inside;
    }
  }
}

}  // namespace
