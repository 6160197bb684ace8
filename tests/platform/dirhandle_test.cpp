#include "platform/dirhandle.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/dirsearch.h"
#include "tests/support/tempdir.h"

namespace {

TEST(DirHandle, OpenBeneathRefusesALinkInAnyComponentAndClimbingOut) {
  testing_support::TempDir dir, outside;
  mkdir(dir.File("JOB1").c_str(), 0777);
  mkdir(dir.File("JOB1/PROC0").c_str(), 0777);
  mkdir(dir.File("JOB1/PROC0/OUTPUT1").c_str(), 0777);
  mkdir(outside.File("PROC0").c_str(), 0777);
  mkdir(outside.File("PROC0/OUTPUT1").c_str(), 0777);
  symlink(outside.path().c_str(), dir.File("JOB2").c_str());
  mkdir(dir.File("JOB3").c_str(), 0777);
  symlink(outside.File("PROC0").c_str(), dir.File("JOB3/PROC0").c_str());
  mkdir(dir.File("JOB4").c_str(), 0777);
  mkdir(dir.File("JOB4/PROC0").c_str(), 0777);
  symlink(outside.File("PROC0/OUTPUT1").c_str(), dir.File("JOB4/PROC0/OUTPUT1").c_str());
  symlink("/nonexistent", dir.File("JOB5").c_str());
  dir.Write("JOB1/PROC0/FILE", "");
  platform::DirHandle base;
  ASSERT_EQ(base.Open(dir.Dir()), 0);
  {
    platform::DirHandle probe;
    const int err = probe.OpenBeneath(base, "JOB1");
    if (err == ENOSYS || err == EPERM) GTEST_SKIP() << "this system has no open that refuses links on the way";
  }
  const struct {
    const char* inside;
    int result;
  } cases[] = {
      {"JOB1/PROC0/OUTPUT1", 0},
      {"JOB1", 0},
      {"JOB2/PROC0/OUTPUT1", ELOOP},  // the first component a link
      {"JOB3/PROC0/OUTPUT1", ELOOP},  // a middle one
      {"JOB4/PROC0/OUTPUT1", ELOOP},  // the last one
      {"JOB5", ELOOP},                // a dangling one
      {"JOB1/PROC0/FILE", ENOTDIR},
      {"JOB1/../../x", EXDEV},
      {"/tmp", EINVAL},
  };
  for (const auto& c : cases) {
    platform::DirHandle handle;
    EXPECT_EQ(handle.OpenBeneath(base, c.inside), c.result) << c.inside;
    EXPECT_EQ(handle.IsOpen(), c.result == 0) << c.inside;
  }
  platform::DirHandle closed, handle;
  EXPECT_EQ(handle.OpenBeneath(closed, "JOB1"), EINVAL);
}

TEST(DirHandle, ListingThroughAHandleGivesThePathsOfTheListingByPath) {
  testing_support::TempDir dir;
  mkdir(dir.File("OUTPUT1").c_str(), 0777);
  dir.Write("OUTPUT1/INDX0007.TGA", "");
  dir.Write("OUTPUT1/indx0008.tga", "");
  dir.Write("OUTPUT1/notes.txt", "");
  const auto wanted = [](std::string_view name) { return name != "notes.txt"; };
  const auto list = [&](platform::DirHandle handle, const std::string& path) {
    std::vector<std::string> paths;
    platform::FindFilesWhere(std::move(handle), path, wanted, [&](const std::string& found, const platform::DirEntry&) {
      paths.push_back(found);
      return true;
    });
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  const std::vector<std::string> expected = {dir.File("OUTPUT1/INDX0007.TGA"), dir.File("OUTPUT1/indx0008.tga")};
  platform::DirHandle open;
  ASSERT_EQ(open.Open(dir.File("OUTPUT1")), 0);
  EXPECT_EQ(list(std::move(open), dir.File("OUTPUT1")), expected);
  // A handle not open: the directory is searched by its path, in any case.
  EXPECT_EQ(list(platform::DirHandle(), dir.File("output1/")), expected);
}

}  // namespace
