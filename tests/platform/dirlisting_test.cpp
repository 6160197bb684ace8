/*
 * Checks a listing that reads and removes names through an open directory handle. The handle is
 * opened by path once and moved into the listing; after that the directory itself counts, not its
 * path. A fresh read shows the present contents, and errors come back as errno values.
 */
#include "platform/dirlisting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/tempdir.h"

namespace {

// Each name of a reading with whether it counts as an ordinary file.
std::map<std::string, bool> Read(platform::DirListing& listing) {
  std::vector<platform::DirListing::Name> names;
  EXPECT_EQ(listing.Read(names), 0);
  std::map<std::string, bool> byName;
  for (const auto& entry : names) byName[entry.name] = entry.regular;
  return byName;
}

TEST(DirListing, TellsOrdinaryFilesAndLinksToThemAndReadsTheDirectoryAsItIsNow) {
  testing_support::TempDir dir, outside;
  dir.Write("frame.tga", "frame");
  mkdir(dir.File("sub").c_str(), 0777);
  symlink(dir.File("frame.tga").c_str(), dir.File("tofile").c_str());
  symlink(outside.path().c_str(), dir.File("todir").c_str());
  symlink(dir.File("nothing").c_str(), dir.File("dangling").c_str());
  platform::DirHandle handle;
  ASSERT_EQ(handle.Open(dir.path()), 0);
  platform::DirListing listing(std::move(handle));
  ASSERT_TRUE(listing.IsOpen());
  const std::map<std::string, bool> first{
      {"frame.tga", true}, {"sub", false}, {"tofile", true}, {"todir", false}, {"dangling", false}};
  EXPECT_EQ(Read(listing), first);
  dir.Write("late.tga", "frame");
  ASSERT_EQ(listing.Remove("frame.tga"), 0);
  EXPECT_EQ(listing.Remove("frame.tga"), ENOENT);
  // tofile still exists but its target was just removed, so it changes from true to false.
  // late.tga appears because the second read starts over.
  const std::map<std::string, bool> second{
      {"late.tga", true}, {"sub", false}, {"tofile", false}, {"todir", false}, {"dangling", false}};
  EXPECT_EQ(Read(listing), second);
}

TEST(DirListing, RemovesThroughTheDirectoryItOpenedWhateverTookItsPathSince) {
  testing_support::TempDir dir, outside;
  mkdir(dir.File("OUTPUT1").c_str(), 0777);
  dir.Write("OUTPUT1/INDX0000.TGA", "this farm's frame");
  outside.Write("INDX0000.TGA", "another farm's frame");
  platform::DirHandle handle;
  ASSERT_EQ(handle.Open(dir.File("OUTPUT1")), 0);
  platform::DirListing listing(std::move(handle));
  // The open directory is moved away and its old path made to lead to another directory with a
  // file of the same name. A removal by path would delete that other file.
  ASSERT_EQ(rename(dir.File("OUTPUT1").c_str(), dir.File("MOVED").c_str()), 0);
  ASSERT_EQ(symlink(outside.path().c_str(), dir.File("OUTPUT1").c_str()), 0);
  EXPECT_EQ(listing.Remove("INDX0000.TGA"), 0);
  EXPECT_FALSE(platform::FileExists(dir.File("MOVED/INDX0000.TGA")));
  EXPECT_TRUE(platform::FileExists(outside.File("INDX0000.TGA")));
}

TEST(DirListing, ClosedListingReadsAndRemovesNothing) {
  // A listing made from an unopened handle must answer EBADF to both calls rather than report an
  // empty directory.
  platform::DirListing listing{platform::DirHandle()};
  std::vector<platform::DirListing::Name> names;
  EXPECT_FALSE(listing.IsOpen());
  EXPECT_EQ(listing.Read(names), EBADF);
  EXPECT_EQ(listing.Remove("x"), EBADF);
}

}  // namespace
