// The agent's file helpers: an output a renderer named with its frame number
// appended takes the farm's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"
#include "tools/vlnode/agentfiles.h"

namespace {

TEST(AdoptNumberedOutput, RenamesTheFrameTheRendererNumberedAndNothingElse) {
  struct Case {
    std::vector<std::string> files;  // in the output directory before
    std::vector<std::string> after;  // sorted
  };
  const Case cases[] = {
      {{"indx00070007.png"}, {"indx0007.png"}},                       // Blender's four digits
      {{"indx00077.png"}, {"indx0007.png"}},                          // unpadded
      {{"INDX00070007.PNG"}, {"indx0007.PNG"}},                       // any case
      {{"indx00070007"}, {"indx0007"}},                               // no extension
      {{"indx0007.png", "indx00070007.png"}, {"indx0007.png", "indx00070007.png"}},  // already named
      {{"indx00070008.png"}, {"indx00070008.png"}},                   // another frame
      {{"indx0007x.png"}, {"indx0007x.png"}},                         // not a number
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.files));
    testing_support::TempDir dir;
    for (const std::string& f : c.files) dir.Write(f, "picture");
    EXPECT_EQ(AdoptNumberedOutput(dir.path(), "indx0007", 7), 0);
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      after.push_back(entry.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace
