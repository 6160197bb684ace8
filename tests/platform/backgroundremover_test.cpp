/*
 * Checks a remover that deletes files in the background, by name, through a listing it shares with
 * the caller. Results come back as error codes in the order of the requests.
 */
#include "platform/backgroundremover.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/tempdir.h"

namespace {

std::shared_ptr<platform::DirListing> OpenListing(const std::string& path) {
  platform::DirHandle handle;
  EXPECT_EQ(handle.Open(path), 0);
  return std::make_shared<platform::DirListing>(std::move(handle));
}

TEST(BackgroundRemover, RemovesInTheOrderAskedAndHandsBackWhatEachCameTo) {
  testing_support::TempDir dir;
  for (const char* name : {"a", "c"}) dir.Write(name, "frame");
  platform::BackgroundRemover remover;
  {
    auto listing = OpenListing(dir.path());
    for (const char* name : {"a", "b", "c"}) remover.Remove(listing, name);
  }  // the remover keeps the directory open until it is done
  remover.WaitAll();
  // b was never written: its failure keeps its place as ENOENT and does not stop c. Taking the
  // results also clears them.
  EXPECT_EQ(remover.TakeDone(), (std::vector<int>{0, ENOENT, 0}));
  EXPECT_TRUE(remover.TakeDone().empty());
  EXPECT_FALSE(platform::FileExists(dir.File("a")));
  EXPECT_FALSE(platform::FileExists(dir.File("c")));
}

TEST(BackgroundRemover, FinishesEveryRemovalAskedForBeforeItGoes) {
  testing_support::TempDir dir;
  const int files = static_cast<int>(platform::BackgroundRemover::kMostPending) + 100;
  for (int n = 0; n < files; ++n) dir.Write(std::to_string(n), "");
  {
    // Nothing waits explicitly here. Leaving the block destroys the remover, which has to finish
    // the pending removals first, because the files are checked straight after.
    platform::BackgroundRemover remover;
    const auto listing = OpenListing(dir.path());
    // More than may be pending: the last ones wait for room.
    for (int n = 0; n < files; ++n) remover.Remove(listing, std::to_string(n));
  }
  for (int n = 0; n < files; ++n) EXPECT_FALSE(platform::FileExists(dir.File(std::to_string(n)))) << n;
}

}  // namespace
