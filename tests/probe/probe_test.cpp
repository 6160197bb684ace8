// The share probe passes on a local directory and leaves nothing there; it
// tells a lock held from elsewhere from a share whose locks don't cross; and
// it reads the mount table and judges the options of NFS and SMB mounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/path.h"
#include "platform/sharedfile.h"
#include "tests/support/tempdir.h"
#include "tools/vlprobe/mountcheck.h"
#include "tools/vlprobe/shareprobe.h"

namespace {

using testing_support::TempDir;

// Returns the first result with that check name, or null if the probe reported none. The pointer
// leads into the caller's vector, so it must not be used on a temporary or after the vector is
// gone.
const ProbeResult* Find(const std::vector<ProbeResult>& results, const std::string& check) {
  auto it = std::find_if(results.begin(), results.end(), [&](const ProbeResult& r) { return r.check == check; });
  return it == results.end() ? nullptr : &*it;
}

// A mount table in which `dir` is the mount point of a file system of
// `type` with `options`, under a root file system.
std::string TableWith(const std::string& dir, const std::string& type, const std::string& options) {
  // The second line names 22, the id of the root line, as its parent. `options` lands in the last
  // field, after the lone dash, while the options before the dash stay fixed.
  return "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
         "95 22 0:50 / " + dir + " rw,relatime shared:7 - " + type + " server:/export " + options + "\n";
}

TEST(ShareProbe, EveryCheckPassesOnALocalDirectoryAndNothingIsLeft) {
  TempDir dir;
  // The probe gets the path as it is, the table its canonical form, since a mount table holds
  // resolved paths; a temporary directory behind a symbolic link would otherwise not match its own
  // entry.
  const std::vector<ProbeResult> results = ProbeShare(dir.path(), TableWith(platform::CanonicalPath(dir.path()), "ext4", "rw"));
  for (const char* check : {"create", "rename", "exclusive open", "lock", "free space", "case", "mount"}) {
    SCOPED_TRACE(check);
    const ProbeResult* result = Find(results, check);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->passed) << result->detail;
  }
  // No file named kHeldFileName was put here, so that check must be left out, not reported as
  // passed.
  EXPECT_EQ(Find(results, "held elsewhere"), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ShareProbe, AShareMountedWithoutLocksFailsTheMountCheckSayingWhy) {
  TempDir dir;
  // The directory is still local and only the table text says cifs, so the mount check has to fail
  // from that text alone.
  const std::vector<ProbeResult> results =
      ProbeShare(dir.path(), TableWith(platform::CanonicalPath(dir.path()), "cifs", "rw,vers=3.1.1,cache=none,nobrl"));
  const ProbeResult* mount = Find(results, "mount");
  ASSERT_NE(mount, nullptr);
  EXPECT_FALSE(mount->passed);
  EXPECT_NE(mount->detail.find("nobrl"), std::string::npos) << mount->detail;
}

TEST(ShareProbe, AFileHeldElsewhereMustBeRefusedAndOneNobodyHoldsIsReported) {
  TempDir dir;
  {
    // The inner block ends the hold: `held` is destroyed at its closing brace, before the second
    // probe runs. Holder and probe share one process here, so the refusal must work between two
    // opens of the same process too.
    platform::SharedFile held;
    ASSERT_EQ(held.Create(dir.File(kHeldFileName), platform::SharedFile::Mode::ReadWrite), 0);
    const std::vector<ProbeResult> results = ProbeShare(dir.path(), "");
    const ProbeResult* result = Find(results, "held elsewhere");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->passed) << result->detail;
  }
  // The holder has gone (or the share let this open through): a failure.
  const std::vector<ProbeResult> results = ProbeShare(dir.path(), "");
  const ProbeResult* result = Find(results, "held elsewhere");
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->passed);
  EXPECT_EQ(Find(results, "mount"), nullptr);  // no mount table, no mount check
}

TEST(ShareProbe, ADirectoryThatCantBeWrittenFailsAtTheFirstCheck) {
  const std::vector<ProbeResult> results = ProbeShare("/nonexistent/farm", "");
  // Exactly one result means the probe stops at the failed create instead of adding a failure for
  // each later check.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].check, "create");
  EXPECT_FALSE(results[0].passed);
}

TEST(MountTable, TheClosestMountPointHoldingThePathIsFoundWithEscapesRead) {
  // Two mount points share the beginning /srv/farm, the escape \040 is octal for 32, a blank, and
  // the number of fields before the dash varies from none to two. The torn last line must be
  // skipped without spoiling the others.
  const std::string table =
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "40 22 0:40 / /srv/farm rw - nfs4 nas:/farm rw,hard\n"
      "41 22 0:41 / /srv/farm2 rw - cifs //nas/farm2 rw,cache=none\n"
      "42 22 0:42 / /mnt/my\\040share rw shared:3 master:1 - nfs4 nas:/a\\040b rw,hard\n"
      "torn line\n";
  struct Row {
    const char* path;
    const char* mountPoint;
    const char* fsType;
    const char* source;
  };
  // A mount point matches only at a whole path component: /srv/farmx begins with the text
  // /srv/farm but belongs to the root mount, and /srv/farm2/net must not end up at /srv/farm.
  const Row rows[] = {
      {"/srv/farm/net", "/srv/farm", "nfs4", "nas:/farm"},
      {"/srv/farm", "/srv/farm", "nfs4", "nas:/farm"},
      {"/srv/farm2/net", "/srv/farm2", "cifs", "//nas/farm2"},
      {"/srv/farmx", "/", "ext4", "/dev/sda1"},
      {"/mnt/my share/x", "/mnt/my share", "nfs4", "nas:/a b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    MountInfo mount;
    ASSERT_TRUE(FindMount(table, row.path, mount));
    EXPECT_EQ(mount.mountPoint, row.mountPoint);
    EXPECT_EQ(mount.fsType, row.fsType);
    EXPECT_EQ(mount.source, row.source);
  }
  MountInfo mount;
  // With no lines there isn't even a root mount to fall back on, so the search fails.
  EXPECT_FALSE(FindMount("", "/srv", mount));
}

TEST(MountJudgement, NetworkMountOptionsThatBreakOrSlowTheProtocolAreNamed) {
  struct Row {
    const char* fsType;
    const char* options;
    // Expected number of findings with the fatal flag set, and of those without it.
    int fatal, advice;
    const char* mentions;  // a word the first finding must contain, or ""
  };
  // Plain NFS with hard earns one piece of advice, but noac, or the four attribute times at 1,
  // makes lookupcache=none unnecessary. The soft mount is fatal and its finding must name hard,
  // the option to use instead.
  const Row rows[] = {
      {"ext4", "rw,relatime", 0, 0, ""},
      {"nfs4", "rw,vers=4.1,hard,lookupcache=none,local_lock=none", 0, 0, ""},
      // actimeo=1 shows in the table as the four attribute cache times.
      {"nfs4", "rw,vers=4.2,hard,acregmin=1,acregmax=1,acdirmin=1,acdirmax=1", 0, 0, ""},
      {"nfs4", "rw,vers=4.2,hard,noac", 0, 0, ""},
      {"nfs4", "rw,vers=4.2,hard", 0, 1, "lookupcache=none"},
      {"nfs4", "rw,vers=4.2,soft,lookupcache=none", 1, 0, "hard"},
      {"nfs4", "rw,vers=4.2,hard,lookupcache=none,local_lock=all", 1, 0, "local_lock"},
      {"nfs", "rw,vers=3,hard,nolock,lookupcache=none", 1, 1, "nolock"},
      {"cifs", "rw,vers=3.1.1,cache=none", 0, 0, ""},
      {"cifs", "rw,vers=3.1.1,cache=strict", 0, 1, "cache=none"},
      {"smb3", "rw,vers=3.0,cache=none,nobrl", 1, 0, "nobrl"},
      {"cifs", "rw,vers=2.0,cache=none", 0, 1, "vers=3.0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.fsType) + " " + row.options);
    // Mount point and source are the same in every row, even for ext4 and cifs, so only the type
    // and the options can change the outcome.
    const std::vector<MountFinding> findings = JudgeMount({"/srv/farm", row.fsType, "nas:/farm", row.options});
    const auto fatal = std::count_if(findings.begin(), findings.end(), [](const MountFinding& f) { return f.fatal; });
    EXPECT_EQ(fatal, row.fatal);
    // The fatal count can't exceed the size, so the unsigned subtraction never wraps; for the
    // nolock row it is 2 - 1 = 1.
    EXPECT_EQ(static_cast<int>(findings.size() - fatal), row.advice);
    // Rows without findings have an empty word here and skip the look at findings[0], which would
    // be out of bounds for them.
    if (*row.mentions) {
      ASSERT_FALSE(findings.empty());
      EXPECT_NE(findings[0].text.find(row.mentions), std::string::npos) << findings[0].text;
    }
  }
}

}  // namespace
