/*
 * Checks that a directory is opened beneath another only when the path stays inside it and no
 * component is a link, and that a refusal leaves the handle closed.
 */
#include "platform/dirhandle.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/tempdir.h"

namespace {

TEST(DirHandle, OpenBeneathRefusesALinkInAnyComponentAndClimbingOut) {
  testing_support::TempDir dir, outside;
  mkdir(dir.File("JOB1").c_str(), 0777);
  mkdir(dir.File("JOB1/PROC0").c_str(), 0777);
  mkdir(dir.File("JOB1/PROC0/OUTPUT1").c_str(), 0777);
  // The outside tree repeats the layout of JOB1, so a link that was followed would end at a real
  // directory and show up as result 0.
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
    // JOB1 is a plain directory and should open. If the system lacks the call or forbids it, the
    // cases below can tell nothing, so the test is skipped.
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
  // closed is never opened: a base without a directory is an error, not a fallback to the working
  // directory.
  platform::DirHandle closed, handle;
  EXPECT_EQ(handle.OpenBeneath(closed, "JOB1"), EINVAL);
}

}  // namespace
