// Commands of the side file: the lines vljob writes are the lines the agent
// reads, and placeholders are filled in per argument, never re-split.
#include <gtest/gtest.h>

#include "platform/spawn.h"
#include "tests/support/tempdir.h"
#include "tools/common/commandfile.h"
#include "tools/vlnode/placeholders.h"

namespace {

using Args = std::vector<std::string>;

TEST(Placeholders, AreFilledInPerArgument) {
  PlaceholderValues v;
  v.frame = "7";
  v.job = "SHOT";
  v.jobdir = "/net/my jobs/SHOT";
  v.outputs = {"/stage/OUTPUT1/indx0007", "/stage/OUTPUT2/indx0007"};
  v.inputs = {"/net/SHOT/PROC0/OUTPUT1/indx0007.ppm", ""};
  struct Case {
    Args args;
    Args expected;
  };
  const Case cases[] = {
      {{"render", "{jobdir}/scene", "-f", "{frame}"}, {"render", "/net/my jobs/SHOT/scene", "-f", "7"}},
      {{"-o={output}.png", "{output2}.exr"}, {"-o=/stage/OUTPUT1/indx0007.png", "/stage/OUTPUT2/indx0007.exr"}},
      {{"{job}_{frame}_{frame}"}, {"SHOT_7_7"}},
      {{"{input}", "{input1}"}, {v.inputs[0], v.inputs[0]}},
      // An input the task lacks: its argument goes; numbers beyond the list are empty.
      {{"a", "{input2}", "{output9}", "b"}, {"a", "b"}},
      {{"-p={input2}"}, {"-p="}},
      // Braces that are no placeholder, and a literal empty argument, stay.
      {{"{x}", "{frame", "}{", "{}", ""}, {"{x}", "{frame", "}{", "{}", ""}},
      {{"{{frame}}"}, {"{7}"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ExpandCommand(c.args, v)) << c.args[0];
}

TEST(CommandFile, LinesArePerProcessAndSplitWithQuotes) {
  testing_support::TempDir dir;
  const std::string path = CommandFilePath(dir.Dir(), "SHOT");
  EXPECT_EQ(dir.File("SHOT.CMD"), path);
  std::string line = "left alone";
  EXPECT_EQ(ENOENT, ReadCommandLine(path, 0, line));
  EXPECT_EQ("", line);

  ASSERT_EQ(0, WriteCommandFile(path, {"render \"{jobdir}/a b.scn\" {frame}", "", "blend {input}"}));
  const Args lines[] = {{"render", "{jobdir}/a b.scn", "{frame}"}, {}, {"blend", "{input}"}, {}, {}};
  for (unsigned p = 0; p < 5; ++p) {
    ASSERT_EQ(0, ReadCommandLine(path, p, line));
    EXPECT_EQ(lines[p], platform::SplitCommandLine(line)) << p;
  }
  dir.Write("SHOT.CMD", "one\r\ntwo\r\n");
  ASSERT_EQ(0, ReadCommandLine(path, 1, line));
  EXPECT_EQ("two", line);
}

}  // namespace
