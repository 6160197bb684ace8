// Numbered names and the names a job directory may have.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "job/jobpaths.h"

namespace {

TEST(NumberedName, FollowsTheEightCharacterRule) {
  const struct {
    const char* prefix;
    std::int16_t number;
    int minDigits;
    const char* name;
  } rows[] = {
      {"PROC", 0, 0, "PROC0"},       {"PROC", 12, 0, "PROC12"},     {"PROC", 12345, 0, "PRO12345"},
      {"OUTPUT", 1, 0, "OUTPUT1"},   {"OUTPUT", 10, 0, "OUTPUT10"}, {"OUTPUT", 100, 0, "OUTPU100"},
      {"indx", 1, 4, "indx0001"},    {"indx", 12345, 4, "ind12345"}, {"indx", -1, 4, "indx00-1"},
      {"indx", -9999, 4, "ind-9999"}, {"indx", -25536, 4, "in-25536"}, {"PROC", -32768, 0, "PR-32768"},
      {"PRO1", 5, 0, "PRO5"},         {"AB12", 123, 0, "AB123"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(NumberedName(row.prefix, row.number, row.minDigits), row.name);
  }
}

// Two tasks of one process never write one file, and two processes never
// share a directory: the indexes of a process span fewer than 65536 values.
TEST(NumberedName, NoTwoNumbersShareAName) {
  std::set<std::string> names;
  for (int n = INT16_MIN; n <= INT16_MAX; ++n) {
    const std::string name = NumberedName("indx", static_cast<std::int16_t>(n), 4);
    EXPECT_LE(name.size(), 8u);
    EXPECT_TRUE(names.insert(name).second) << n << " gives " << name;
  }
}

TEST(NumberedName, OutputFilesUseTheLowSixteenBitsOfTheIndex) {
  EXPECT_EQ(OutputFileBase(7), "indx0007");
  EXPECT_EQ(OutputFileBase(32767), "ind32767");
  EXPECT_EQ(OutputFileBase(32769), "in-32767");
  EXPECT_EQ(OutputFileBase(65535), "indx00-1");
  EXPECT_EQ(OutputFileBase(65536), "indx0000");
  EXPECT_EQ(ProcessDirName(0, true), "proc0");
  EXPECT_EQ(OutputDirName(1, true), "output1");
}

}  // namespace
