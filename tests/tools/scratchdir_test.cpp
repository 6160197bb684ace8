// The agent's default scratch directory: one per name and farm, taken over
// from a killed run, never through a planted link.
#include "tools/vlnode/scratchdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

class ScratchDirTest : public ::testing::Test {
 protected:
  ScratchDirTest() {
    fs::create_directory(temp.File("tmp"));
    fs::create_directory(temp.File("farm1"));
    fs::create_directory(temp.File("farm2"));
  }
  // `expected` is an errno value, 0 for success. The path is returned either way, and the tests of
  // a refusal ignore it.
  std::string Open(const std::string& name, const std::string& farm, int expected = 0) {
    std::string dir;
    EXPECT_EQ(expected, OpenScratchDir(temp.File("tmp"), name, temp.File(farm), dir)) << dir;
    return dir;
  }
  std::size_t Entries(const std::string& dir) const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  testing_support::TempDir temp;
};

TEST_F(ScratchDirTest, TheNextStartTakesOverTheDirectoryAKilledRunLeftEmptied) {
  const std::string first = Open("FAST", "farm1");
  fs::create_directories(first + "/stage/PROC0");
  // Write takes a path below the temporary directory, so just the last part of the absolute
  // `first` is used.
  temp.Write("tmp/" + fs::path(first).filename().string() + "/left.ppm", "old");

  EXPECT_EQ(first, Open("FAST", "farm1"));
  EXPECT_EQ(0u, Entries(first));
  EXPECT_EQ(fs::perms::owner_all, fs::status(first).permissions());
  // Another name or another farm has a directory of its own.
  EXPECT_NE(first, Open("SLOW", "farm1"));
  EXPECT_NE(first, Open("FAST", "farm2"));
  // Four calls of Open but three directories: the second call for FAST on farm1 reused the first
  // one.
  EXPECT_EQ(3u, Entries(temp.File("tmp")));
}

TEST_F(ScratchDirTest, ADirectoryPlantedUnderTheNameIsRefusedAndLeftAlone) {
  const std::string dir = Open("FAST", "farm1");
  // fs::remove deletes a directory only when it is empty, which a newly opened one is.
  fs::remove(dir);
  fs::create_directory(temp.File("elsewhere"));
  temp.Write("elsewhere/keep", "data");

  fs::create_directory_symlink(temp.File("elsewhere"), dir);
  Open("FAST", "farm1", EEXIST);
  // Taking a directory over empties it, so following the link would have cost this file.
  EXPECT_EQ("data", temp.Read("elsewhere/keep"));

  // Removes the link itself, not the directory it points to.
  fs::remove(dir);
  fs::create_directory(dir);
  // This time it is a real directory at the right path, refused because others may write to it.
  fs::permissions(dir, fs::perms::others_write, fs::perm_options::add);
  Open("FAST", "farm1", EEXIST);
}

}  // namespace
