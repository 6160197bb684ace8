// The job file reader and writer: the exact bytes of a small job, the header
// checks, the goal, job info and process records, and input resolution.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "job/jobfile.h"
#include "job/jobwriter.h"
#include "tests/jobfile/jobfileprint.h"
#include "tests/support/tempdir.h"

namespace {

using jobwriter::IndexTable;
using jobwriter::InputSpec;
using jobwriter::JobSpec;
using jobwriter::Linear;
using jobwriter::ProcessSpec;

std::string FromHex(const std::string& hex) {
  std::istringstream in(hex);
  std::string out, byte;
  while (in >> byte) out += static_cast<char>(std::stoi(byte, nullptr, 16));
  return out;
}

// Two processes: 0 has two outputs, a required node and no inputs; 1 consumes
// output 2 of process 0 at index 2 * i + 1.
JobSpec SmallJob() {
  JobSpec job;
  job.minVM = 16;
  job.submitter = "alice";
  job.goalProcess = 1;
  job.goalLast = 4;
  job.goalStep = 2;
  ProcessSpec p0;
  p0.last = 9;
  p0.outputs = 2;
  p0.type = 18;
  p0.reqNode = "NODE1";
  ProcessSpec p1;
  p1.last = 4;
  p1.inputs = {Linear(0, 2, 0, 4, 2, 1)};
  job.processes = {p0, p1};
  return job;
}

const char* const kSmallJobBytes =
    // header: mark, magic, version, unused, goal at 31, 2 processes, table at 45
    "49 49 2a 00 01 00 00 00 00 00 1f 00 00 00 02 00 2d 00 00 00"
    // full header: minimum VM 16, submitter
    " 10 00 61 6c 69 63 65 00 00 00 00"
    // goal: process 1, indexes 0 to 4 step 2
    " 01 00 00 00 00 00 04 00 00 00 02 00 00 00"
    // process 0: node, 0..9, no inputs, input table 131, 2 outputs, -, type 18, -, -
    " 4e 4f 44 45 31 00 00 00 00 00 00 00 00 09 00 00 00 00 00 00 00 83 00 00 00"
    " 02 00 00 00 00 00 12 00 00 00 00 00 00 00 00 00 00 00"
    // process 1: any node, 0..4, one input, input table 131, 1 output, type 1
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 04 00 00 00 01 00 00 00 83 00 00 00"
    " 01 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00"
    // input record: linear map at 143
    " 02 00 00 00 00 00 00 00 8f 00 00 00"
    // map: covers 0..4, process 0 output 2, scale 2, offset 1
    " 00 00 00 00 04 00 00 00 00 00 02 00 02 00 00 00 01 00 00 00";

class JobFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) { return dir.Write("JOB1.JOB", bytes); }
  std::string Write(const JobSpec& job) {
    std::string path = dir.File("JOB1.JOB");
    EXPECT_EQ(jobwriter::WriteJobFile(path, job), 0);
    return path;
  }
  testing_support::TempDir dir;
};

TEST_F(JobFileTest, WriterProducesTheExactBytesAndTheReaderReadsThemBack) {
  EXPECT_EQ(jobwriter::BuildJobFile(SmallJob()), FromHex(kSmallJobBytes));

  VL_JobFile file(Write(FromHex(kSmallJobBytes)).c_str());
  ASSERT_TRUE(file.open());
  EXPECT_EQ(file.error(), 0);
  EXPECT_TRUE(file.valid());
  std::uint16_t gp = 0, vm = 0;
  std::uint32_t gf = 9, gl = 0, gs = 0;
  ASSERT_TRUE(file.goal(gp, gf, gl, gs));
  EXPECT_EQ(gp, 1);
  EXPECT_EQ(gf, 0u);
  EXPECT_EQ(gl, 4u);
  EXPECT_EQ(gs, 2u);
  char submitter[9];
  ASSERT_TRUE(file.GetJobInfo(vm, submitter));
  EXPECT_EQ(vm, 16);
  EXPECT_STREQ(submitter, "ALICE");
  EXPECT_EQ(file.processes(), 2);
  EXPECT_EQ(file.processOutputs(0), 2);
  EXPECT_EQ(file.processOutputs(1), 1);

  char node[9];
  std::uint32_t first, last, inputs, type;
  std::uint16_t outputs;
  ASSERT_TRUE(file.process(0, node, first, last, inputs, outputs, type));
  EXPECT_STREQ(node, "NODE1");
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 9u);
  EXPECT_EQ(inputs, 0u);
  EXPECT_EQ(outputs, 2);
  EXPECT_EQ(type, 18u);
  ASSERT_TRUE(file.process(1, node, first, last, inputs, outputs, type));
  EXPECT_STREQ(node, "");
  EXPECT_EQ(inputs, 1u);

  EXPECT_EQ(file.processInput(1, 0, 3), (VL_Input{1, 0, 7, 2}));
  VL_Output out = file.processInput(1, 0, 3);
  EXPECT_EQ(out, (VL_Output{0, 7, 2}));
}

TEST_F(JobFileTest, MissingFileIsNotOpenAndAnswersNothing) {
  VL_JobFile file(dir.File("NONE.JOB").c_str());
  EXPECT_FALSE(file.open());
  EXPECT_EQ(file.error(), ENOENT);
  EXPECT_FALSE(file.valid());
  EXPECT_EQ(file.processes(), 0);
  EXPECT_FALSE(file.processInput(0, 0, 0).bValid);
}

TEST_F(JobFileTest, HeaderChecksAndFullHeaderLength) {
  const std::string good = FromHex(kSmallJobBytes);
  struct Case {
    const char* what;
    std::size_t at;     // byte to change, or npos
    char value;
    std::size_t length; // bytes kept
    bool valid, jobInfo;
  } cases[] = {
      {"whole file", std::string::npos, 0, good.size(), true, true},
      {"version 2", 4, 2, good.size(), false, false},
      {"byte-order mark", 0, 0x4d, good.size(), false, false},
      {"magic", 2, 43, good.size(), false, false},
      {"19 bytes", std::string::npos, 0, 19, false, false},
      {"20 bytes", std::string::npos, 0, 20, true, false},
      {"21 bytes: no full VM word", std::string::npos, 0, 21, true, false},
      {"30 bytes", std::string::npos, 0, 30, true, false},
      {"31 bytes", std::string::npos, 0, 31, true, true},
  };
  for (const Case& c : cases) {
    std::string bytes = good.substr(0, c.length);
    if (c.at != std::string::npos) bytes[c.at] = c.value;
    VL_JobFile file(Write(bytes).c_str());
    std::uint16_t vm;
    char submitter[9];
    EXPECT_EQ(file.valid(), c.valid) << c.what;
    EXPECT_EQ(file.GetJobInfo(vm, submitter), c.jobInfo) << c.what;
    EXPECT_EQ(file.processes(), c.valid ? 2 : 0) << c.what;
  }
}

TEST_F(JobFileTest, NameFieldsWithoutTerminatorAreCutToEightCharacters) {
  std::string bytes = FromHex(kSmallJobBytes);
  std::memcpy(&bytes[22], "abcdefghi", 9);  // submitter
  std::memcpy(&bytes[45], "NODEWXYZQ", 9);  // required node of process 0
  VL_JobFile file(Write(bytes).c_str());
  std::uint16_t vm;
  char submitter[9];
  ASSERT_TRUE(file.GetJobInfo(vm, submitter));
  EXPECT_STREQ(submitter, "ABCDEFGH");
  char node[9];
  std::uint32_t first, last, inputs, type;
  std::uint16_t outputs;
  ASSERT_TRUE(file.process(0, node, first, last, inputs, outputs, type));
  EXPECT_STREQ(node, "NODEWXYZ");
}

// A record cut short by the end of the file fails the question and leaves the
// caller's variables as they were, so a loader never sees half-read values.
TEST_F(JobFileTest, TruncatedRecordsFailAndLeaveTheVariables) {
  const std::string good = FromHex(kSmallJobBytes);
  struct Case {
    const char* what;
    std::size_t length;
    bool goal, process0, process1;
  } cases[] = {
      {"goal cut", 44, false, false, false},
      {"goal whole, no process table", 45, true, false, false},
      {"process 0 cut", 87, true, false, false},
      {"process 1 cut", 130, true, true, false},
      {"both processes", 131, true, true, true},
  };
  for (const Case& c : cases) {
    VL_JobFile file(Write(good.substr(0, c.length)).c_str());
    std::uint16_t gp = 7;
    std::uint32_t gf = 7, gl = 7, gs = 7;
    EXPECT_EQ(file.goal(gp, gf, gl, gs), c.goal) << c.what;
    if (!c.goal) {
      EXPECT_TRUE(gp == 7 && gf == 7 && gl == 7 && gs == 7) << c.what;
    }
    for (std::uint16_t p : {0, 1}) {
      char node[9] = "KEEP";
      std::uint32_t first = 7, last = 7, inputs = 7, type = 7;
      std::uint16_t outputs = 7;
      const bool expected = p == 0 ? c.process0 : c.process1;
      EXPECT_EQ(file.process(p, node, first, last, inputs, outputs, type), expected)
          << c.what << " process " << p;
      if (!expected) {
        EXPECT_TRUE(std::strcmp(node, "KEEP") == 0 && first == 7 && last == 7 &&
                    inputs == 7 && outputs == 7 && type == 7)
            << c.what;
      }
      EXPECT_EQ(file.processOutputs(p), expected ? (p == 0 ? 2 : 1) : 0) << c.what;
    }
  }
}

TEST_F(JobFileTest, ProcessNumberAtTheCountIsRefused) {
  VL_JobFile file(Write(SmallJob()).c_str());
  char node[9];
  std::uint32_t first, last, inputs, type;
  std::uint16_t outputs;
  EXPECT_FALSE(file.process(2, node, first, last, inputs, outputs, type));
  EXPECT_EQ(file.processOutputs(2), 0);
  EXPECT_FALSE(file.processInput(2, 0, 0).bValid);
}

// Input resolution, one row per (input, consumer index) of a job whose
// process 1 has one input of each kind.
TEST_F(JobFileTest, InputResolution) {
  JobSpec job = SmallJob();
  InputSpec kind0 = Linear(0, 1, 0, 9), kind3 = Linear(0, 1, 0, 9);
  kind0.kind = 0;
  kind3.kind = 3;
  job.processes[1].last = 9;
  job.processes[1].inputs = {
      IndexTable(0, 1, 3, {5, kNoProducerIndex, 0}),         // 0: covers 3..5
      Linear(0, 2, 2, 8, 0, 6),                              // 1: scale 0
      Linear(0, 1, 0, 0xFFFFFFFF, 0x80000000u, 3),           // 2: wraps
      kind0,                                                 // 3
      kind3,                                                 // 4
  };
  VL_JobFile file(Write(job).c_str());
  struct Case {
    std::uint32_t input, index;
    VL_Input expected;
  } cases[] = {
      {0, 2, {}},               // one below the covered range
      {0, 3, {1, 0, 5, 1}},
      {0, 4, {}},               // table entry "none"
      {0, 5, {1, 0, 0, 1}},
      {0, 6, {}},               // one above the covered range
      {1, 1, {}},
      {1, 2, {1, 0, 6, 2}},
      {1, 8, {1, 0, 6, 2}},
      {1, 9, {}},
      {2, 3, {1, 0, 0x80000003u, 1}},
      {2, 6, {1, 0, 3, 1}},     // 6 * 2^31 wraps to 0
      {3, 4, {}},
      {4, 4, {}},
      {5, 4, {}},               // not below the number of inputs
      {0x10000, 3, {1, 0, 5, 1}},  // only the low 16 bits select the input
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file.processInput(1, c.input, c.index), c.expected)
        << "input " << c.input << " index " << c.index;
    VL_Input bulk[3];
    file.processInputs(1, c.input, c.index - 1, 3, bulk, 1);
    EXPECT_EQ(bulk[1], c.expected) << "range, input " << c.input << " index " << c.index;
  }
}

TEST_F(JobFileTest, DamagedInputRecordsAndMapsGiveNoInput) {
  const std::string good = FromHex(kSmallJobBytes);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    std::size_t length;
  } cases[] = {
      {"input table beyond the file", 45 + 43 + 21, 5000, good.size()},
      {"map beyond the file", 131 + 8, 5000, good.size()},
      {"map offset at the last byte", 131 + 8, 162, good.size()},
      {"linear map cut before its offset term", 0, 0, good.size() - 1},
      {"input record cut", 0, 0, 140},
  };
  for (const Case& c : cases) {
    std::string bytes = good.substr(0, c.length);
    if (c.at) std::memcpy(&bytes[c.at], &c.value, 4);  // little-endian host
    VL_JobFile file(Write(bytes).c_str());
    EXPECT_EQ(file.processInput(1, 0, 3), VL_Input{}) << c.what;
  }

  // An index table whose entries run past the end of the file resolves the
  // entries that are there.
  JobSpec job = SmallJob();
  job.processes[1].inputs = {IndexTable(0, 1, 0, {4, 3, 2, 1, 0})};
  std::string bytes = jobwriter::BuildJobFile(job);
  bytes.resize(bytes.size() - 6);
  VL_JobFile file(Write(bytes).c_str());
  EXPECT_EQ(file.processInput(1, 0, 2), (VL_Input{1, 0, 2, 1}));
  EXPECT_EQ(file.processInput(1, 0, 3), VL_Input{});
  EXPECT_EQ(file.processInput(1, 0, 4), VL_Input{});
}

}  // namespace
