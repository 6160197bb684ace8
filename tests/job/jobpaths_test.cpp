// Numbered names and the names a job directory may have.
#include <gtest/gtest.h>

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
      {"indx", -25536, 4, "ind25536"}, {"PRO1", 5, 0, "PRO5"},       {"AB12", 123, 0, "AB123"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(NumberedName(row.prefix, row.number, row.minDigits), row.name);
  }
}

TEST(NumberedName, OutputFilesUseTheLowSixteenBitsOfTheIndex) {
  EXPECT_EQ(OutputFileBase(7), "indx0007");
  EXPECT_EQ(OutputFileBase(40000), "ind25536");
  EXPECT_EQ(OutputFileBase(65535), "indx00-1");
  EXPECT_EQ(OutputFileBase(65536), "indx0000");
  EXPECT_EQ(ProcessDirName(0, true), "proc0");
  EXPECT_EQ(OutputDirName(1, true), "output1");
}

}  // namespace
