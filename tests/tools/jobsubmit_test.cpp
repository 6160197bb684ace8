// The job vljob submits, read back with the master's job-file reader: the
// frames it renders, the neighbours a composite blends, what the goal
// carries off; and the submissions it refuses.
#include "tools/vljob/jobsubmit.h"

#include <gtest/gtest.h>

#include "job/jobfile.h"
#include "job/jobstate.h"
#include "platform/files.h"
#include "tests/support/tempdir.h"

namespace {

// GoogleTest builds a new fixture for each test, so changes a test makes to options never reach
// the next one.
class JobSubmitTest : public ::testing::Test {
 protected:
  // Only the directory and the name are set here; range, step and the other options keep their
  // defaults unless a test changes them.
  JobSubmitTest() {
    options.shared = dir.path();
    options.name = "SHOT";
  }
  // Submits and opens the job file written.
  std::unique_ptr<VL_JobFile> SubmitAndRead() {
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // A refused submission is therefore recorded and the reader is still built, so callers have to
    // check the file themselves.
    EXPECT_EQ("", Submit(options));
    return std::make_unique<VL_JobFile>(dir.File("SHOT/SHOT.JOB").c_str());
  }
  // The producer frame of input k of task (process, index), or -1 for none.
  static long Producer(const VL_JobFile& file, std::uint16_t process, std::uint32_t k, std::uint32_t index) {
    // The index is made signed so that -1 can stand for an input that isn't valid without matching
    // a frame number.
    VL_Input in = file.processInput(process, k, index);
    return in.bValid ? static_cast<long>(in.lIndex) : -1;
  }
  testing_support::TempDir dir;
  SubmitOptions options;
};

TEST_F(JobSubmitTest, CompositeBlendsEachGoalFrameWithItsNeighboursInsideTheRange) {
  options.first = 10;
  options.last = 17;  // with step 3: frames 10, 13, 16
  options.step = 3;
  options.composite = true;
  options.require = "STORE";
  auto file = SubmitAndRead();
  ASSERT_TRUE(file->valid());
  // Process 0 renders, process 1 blends and process 2 stores; the indexes used below depend on
  // this order.
  ASSERT_EQ(3, file->processes());

  std::uint16_t goal;
  std::uint32_t first, last, step, inputs, type;
  std::uint16_t outputs;
  // Room for eight characters and the closing zero. No size is passed along with it, so it must
  // not be made smaller.
  char req[9];
  // The goal is checked before any call to process(), which overwrites first and last.
  ASSERT_TRUE(file->goal(goal, first, last, step));
  EXPECT_EQ(2, goal);
  EXPECT_EQ(10u, first);
  // The goal keeps the last frame as given, 17, though stepping by 3 from 10 stops at 16.
  EXPECT_EQ(17u, last);
  EXPECT_EQ(3u, step);

  ASSERT_TRUE(file->process(0, req, first, last, inputs, outputs, type));
  EXPECT_EQ(ttRender, type);
  EXPECT_EQ(0u, inputs);
  EXPECT_STREQ("", req);
  ASSERT_TRUE(file->process(2, req, first, last, inputs, outputs, type));
  EXPECT_EQ(ttNetToDisk, type);
  EXPECT_EQ(0, outputs);
  EXPECT_STREQ("STORE", req);
  EXPECT_EQ(13, Producer(*file, 2, 0, 13));

  struct Row {
    std::uint32_t frame;
    long self, previous, next;
  };
  // Neighbours are one step away, not one frame. For 10 the previous would be 7, below the first
  // frame, and for 16 the next would be 19, past 17, so both inputs are invalid.
  const Row rows[] = {{10, 10, -1, 13}, {13, 13, 10, 16}, {16, 16, 13, -1}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.self, Producer(*file, 1, 0, r.frame)) << r.frame;
    EXPECT_EQ(r.previous, Producer(*file, 1, 1, r.frame)) << r.frame;
    EXPECT_EQ(r.next, Producer(*file, 1, 2, r.frame)) << r.frame;
  }
  EXPECT_EQ(1u, file->processInput(1, 0, 10).wOutput);
  EXPECT_EQ(0, file->processInput(1, 1, 13).wProcess);
}

TEST_F(JobSubmitTest, MovieIsOneTaskConsumingEveryGoalFrameInOrder) {
  options.first = 5;
  options.last = 11;
  options.step = 2;
  options.movie = true;
  auto file = SubmitAndRead();
  std::uint16_t goal, outputs;
  std::uint32_t first, last, step, inputs, type;
  char req[9];
  ASSERT_TRUE(file->goal(goal, first, last, step));
  EXPECT_EQ(1, goal);
  // The goal covers the single task 0; the frame range shows up only in that task's inputs.
  EXPECT_EQ(0u, first);
  EXPECT_EQ(0u, last);
  ASSERT_TRUE(file->process(1, req, first, last, inputs, outputs, type));
  EXPECT_EQ(ttNetToMovie, type);
  // Frames 5, 7, 9 and 11: (11 - 5) / 2 + 1 = 4 inputs.
  ASSERT_EQ(4u, inputs);
  for (std::uint32_t k = 0; k < inputs; ++k) {
    // Input k must be frame 5 + 2k, so k = 3 gives 11; a wrong order would put the movie's frames
    // out of sequence.
    EXPECT_EQ(static_cast<long>(5 + 2 * k), Producer(*file, 1, k, 0));
    EXPECT_EQ(0, file->processInput(1, k, 0).wProcess);
  }
}

TEST_F(JobSubmitTest, WritesTheSideFileAndTheNotice) {
  options.composite = true;
  options.command = "render -o {output}.png {frame}";
  options.compositeCommand = "blend {input1} {input2} {input3} {output}.png";
  SubmitAndRead();
  // Both commands keep their placeholders unexpanded, one to a line in process order, and an empty
  // line follows them.
  EXPECT_EQ(options.command + "\n" + options.compositeCommand + "\n\n", dir.Read("SHOT/SHOT.CMD"));
  EXPECT_TRUE(platform::FileExists(dir.File("SHOT.JBN")));
  // A second job of the same name, in any case, is refused and changes nothing.
  options.name = "shot";
  options.command = "other";
  EXPECT_NE("", Submit(options));
  // Had the second submission rewritten the side file, its first line would now be "other" and
  // "render" would be gone.
  EXPECT_NE(std::string::npos, dir.Read("SHOT/SHOT.CMD").find("render"));
}

TEST_F(JobSubmitTest, RefusesWhatTheMasterCouldNotRunOrThatLeavesTheDirectory) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each one sees only
    // the options it is handed.
    void (*change)(SubmitOptions&);
  };
  const Case cases[] = {
      {"name with a separator", [](SubmitOptions& o) { o.name = "../X"; }},
      {"name too long", [](SubmitOptions& o) { o.name = "NINECHARS"; }},
      {"empty name", [](SubmitOptions& o) { o.name = ""; }},
      {"range backwards", [](SubmitOptions& o) { o.first = 5, o.last = 4; }},
      {"step 0", [](SubmitOptions& o) { o.step = 0; }},
      {"bad node", [](SubmitOptions& o) { o.require = "A/B"; }},
      {"bad submitter", [](SubmitOptions& o) { o.submitter = "TOOLONGNAME"; }},
      {"composite command alone", [](SubmitOptions& o) { o.compositeCommand = "x"; }},
      {"command on two lines", [](SubmitOptions& o) { o.command = "a\nb"; }},
      {"too many frames", [](SubmitOptions& o) { o.last = 6553; }},
      {"too many composite frames", [](SubmitOptions& o) { o.last = 2184, o.composite = true; }},
      {"no shared directory", [](SubmitOptions& o) { o.shared += "/missing"; }},
  };
  for (const Case& c : cases) {
    // Each case starts from a copy of the valid options, so one change can't hide behind another.
    SubmitOptions o = options;
    c.change(o);
    EXPECT_NE("", CheckSubmission(o)) << c.what;
    // Submit has to refuse by itself too, since a caller may not have run CheckSubmission first.
    EXPECT_NE("", Submit(o)) << c.what;
  }
  // The unchanged options pass, which shows that each refusal above comes from its one change.
  EXPECT_EQ("", CheckSubmission(options));
  SubmitOptions largest = options;
  // One frame below the refused 6553, so the two cases pin the limit from both sides. The
  // composite case is refused at a last frame of only 2184, well inside this limit.
  largest.last = 6552;  // 6553 frames, the most one process takes
  EXPECT_EQ("", CheckSubmission(largest));
  // Checked after all the refused submissions: none of them may leave a notice behind.
  EXPECT_FALSE(platform::FileExists(dir.File("SHOT.JBN")));
}

TEST(SubmitOptionsParse, ReportsBadCommandLines) {
  struct Case {
    std::vector<const char*> args;
    ParseResult result;
  };
  // Values are accepted both as the next argument and after an equals sign, and a single number is
  // accepted for the frames.
  const Case cases[] = {
      {{"--shared", "d", "--name", "J", "--frames", "1-4"}, ParseResult::Ok},
      {{"--shared=d", "--name=J", "--frames=7", "--step", "2", "--movie"}, ParseResult::Ok},
      {{"--help"}, ParseResult::Help},
      {{"--name", "J", "--frames", "1-4"}, ParseResult::Error},                  // no --shared
      {{"--shared", "d", "--name", "J", "--frames"}, ParseResult::Error},         // no value
      {{"--shared", "d", "--name", "J", "--frames", "1-"}, ParseResult::Error},
      {{"--shared", "d", "--name", "J", "--frames", "a-b"}, ParseResult::Error},
      {{"--shared", "d", "--name", "J", "--frames", "1", "--min-vm", "70000"}, ParseResult::Error},
      {{"--shared", "d", "--name", "J", "--frames", "1", "--movie=yes"}, ParseResult::Error},
      {{"--shared", "d", "--name", "J", "--frames", "1", "-x"}, ParseResult::Error},
  };
  for (const Case& c : cases) {
    // The casts only fit the char** parameter. The strings are literals, so the parser must not
    // write to them.
    std::vector<char*> argv{const_cast<char*>("vljob")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    SubmitOptions options;
    std::string error;
    // No null pointer follows the last argument, so the parser has to stop at the count. The case
    // ending in "--frames" covers this: looking for its value would read past the vector.
    EXPECT_EQ(c.result, ParseSubmitOptions(static_cast<int>(argv.size()), argv.data(), options, error))
        << c.args.back();
    // The message is set exactly when the result is Error; Ok and Help leave it empty.
    EXPECT_EQ(c.result == ParseResult::Error, !error.empty());
  }
}

}  // namespace
