// The agent's file helpers and task logs: an output a renderer named with
// its frame number appended takes the farm's name; a task's log keeps the
// tail of its output and is never written through a link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/tempdir.h"
#include "tools/vlnode/agentfiles.h"
#include "tools/vlnode/tasklog.h"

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

namespace {

TEST(TaskLog, KeepsTheLastLinesOfTheOutput) {
  struct Case {
    const char* text;
    std::size_t lines;
    const char* last;
  };
  const Case cases[] = {
      {"a\nb\nc\n", 2, "b\nc\n"}, {"a\nb\nc", 2, "b\nc"}, {"a\nb\n", 5, "a\nb\n"},
      {"", 3, ""},                {"a\n\n\n", 1, "\n"},   {"x", 1, "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(LastLines(c.text, c.lines), c.last) << testing::PrintToString(c.text);
  std::string many;
  for (int n = 1; n <= 300; ++n) many += std::to_string(n) + "\n";
  const std::string text = TaskLogText({"blender", "-o", "a b"}, "exit status 1", many);
  EXPECT_EQ(text.substr(0, text.find("\n101\n")),
            "Command: blender -o \"a b\"\nEnded: exit status 1\nOutput (the last 200 lines):");
  EXPECT_EQ(text.size(), text.find("\n101\n") + many.size() - many.find("101\n") + 1);
}

TEST(TaskLog, IsWrittenInTheJobDirectoryAndNeverThroughALink) {
  testing_support::TempDir job, outside;
  ASSERT_EQ(WriteTaskLog(job.path(), 0, 7, "one"), 0);
  ASSERT_EQ(WriteTaskLog(job.path(), 0, 7, "two"), 0);
  EXPECT_EQ(job.Read("TASKLOGS/proc0-frame7.log"), "two");
  // A link in the file's place is replaced, not followed.
  ASSERT_EQ(symlink(outside.File("victim").c_str(), job.File("TASKLOGS/proc1-frame0.log").c_str()), 0);
  EXPECT_EQ(WriteTaskLog(job.path(), 1, 0, "log"), 0);
  EXPECT_FALSE(std::filesystem::exists(outside.File("victim")));
  // A TASKLOGS that is a link is refused.
  testing_support::TempDir linked;
  ASSERT_EQ(symlink(outside.path().c_str(), linked.File("TASKLOGS").c_str()), 0);
  EXPECT_NE(WriteTaskLog(linked.path(), 0, 1, "log"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

}  // namespace
