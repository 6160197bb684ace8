// The job event log: records written and read back, damaged lines, the torn
// last line of a crashed write, and the packed date and time words.
#include <gtest/gtest.h>

#include "foundation/globals.h"
#include "log/joblog.h"
#include "platform/files.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace {

class JobLogTest : public ::testing::Test {
 protected:
  // Points the network directory at the temporary one. Only JOB1 gets a directory here; tests that
  // need another job's directory make it themselves.
  JobLogTest() {
    WinApp::szNetDrive.clear();
    WinApp::szNetDir = dir.Dir();
    platform::MakeDirectory(dir.File("JOB1"));
  }
  // Every complete record of JOB1's log, as "event frame process node value",
  // reading on past bad lines.
  std::vector<std::string> Records() {
    std::vector<std::string> records;
    cLogRead log("JOB1");
    while (!log.AtEnd()) {
      // 0 means a bad line as well as the end of the log, so only AtEnd can stop the loop.
      if (!log.NextEntry()) continue;
      records.push_back(std::string(1, log.cEvent) + " " + std::to_string(log.lFrame) + " " +
                        std::to_string(log.nProcess) + " " + log.szNode + " " + std::to_string(log.lValue));
    }
    return records;
  }

  testing_support::TempDir dir;
  testing_support::ScopedShell shell;
  // Fixes the time in each record written through cJobLog: "1996 7 15 9 5 58", without leading
  // zeros.
  testing_support::ScopedFakeClock clock{platform::LocalTime{1996, 7, 15, 9, 5, 58}};
};

TEST_F(JobLogTest, RecordsAreWrittenAsDosLinesAndReadBackUnchanged) {
  cJobLog log;
  ASSERT_EQ(log.Init("JOB1"), 1);
  EXPECT_EQ(dir.Read("JOB1/JOB1.LOG"), "");
  // The largest 32-bit frame must be written as an unsigned number, not as -1.
  log.LogTaskEvent('A', static_cast<long>(4294967295u), 0, "N1", 0);
  log.LogTaskEvent('C', 5, 2, "NODE0001", 4294967295u);
  EXPECT_EQ(log.hFile, 1);  // kept open for the next record, every record already written
  EXPECT_EQ(dir.Read("JOB1/JOB1.LOG"),
            "A 4294967295 0 N1 1996 7 15 9 5 58 0\r\nC 5 2 NODE0001 1996 7 15 9 5 58 4294967295\r\n");

  cLogRead read("JOB1");
  ASSERT_EQ(read.NextEntry(), 1);
  EXPECT_EQ(read.cEvent, 'A');
  EXPECT_EQ(read.lFrame, 4294967295u);
  EXPECT_EQ(read.nProcess, 0);
  EXPECT_STREQ(read.szNode, "N1");
  EXPECT_EQ(read.nYear, 1996);
  EXPECT_EQ(read.nMonth, 7);
  EXPECT_EQ(read.nDay, 15);
  EXPECT_EQ(read.nHour, 9);
  EXPECT_EQ(read.nMinute, 5);
  EXPECT_EQ(read.nSecond, 58);
  ASSERT_EQ(read.NextEntry(), 1);
  EXPECT_EQ(read.lValue, 4294967295u);
  // A clean end of the log returns 0 without reporting an error.
  EXPECT_EQ(read.NextEntry(), 0);
  EXPECT_TRUE(shell->errorLines.empty());
}

// Both logs give no entry, but only the missing one is reported, as error 257.
TEST_F(JobLogTest, MissingAndEmptyLogsReadAsEmpty) {
  cLogRead missing("JOB1");
  EXPECT_EQ(missing.NextEntry(), 0);
  EXPECT_TRUE(shell->HasError(257));
  shell->Clear();
  dir.Write("JOB1/JOB1.LOG", "");
  cLogRead empty("JOB1");
  EXPECT_EQ(empty.NextEntry(), 0);
  EXPECT_TRUE(shell->errorLines.empty());
}

TEST_F(JobLogTest, BadLinesAreReportedCutAt64Characters) {
  const std::string longLine = "X " + std::string(80, 'y');
  // The first line has 10 of the 11 fields, as its value is missing. The second is 82 characters
  // long, so its report keeps "X " and 62 of the 80 y's.
  dir.Write("JOB1/JOB1.LOG", "A 5 0 N1 1996 7 15 9 5 58\r\n" + longLine + "\r\nC 5 0 N1 1996 7 15 9 5 58 125\r\n");
  cLogRead log("JOB1");
  EXPECT_EQ(log.NextEntry(), 0);
  EXPECT_EQ(log.bValid, 0);
  EXPECT_EQ(log.NextEntry(), 0);
  EXPECT_EQ(shell->ErrorTexts(), (std::vector<std::string>{"Bad log record: A 5 0 N1 1996 7 15 9 5 58",
                                                           "Bad log record: " + longLine.substr(0, 64)}));
  EXPECT_FALSE(log.AtEnd());
  // The long line was consumed whole: had its 18 unreported characters stayed behind, they would
  // be read here instead of the good record.
  EXPECT_EQ(log.NextEntry(), 1);
  EXPECT_EQ(log.lValue, 125u);
}

// The torn line has no line end. Appended directly, the next record would run on from "19" and be
// lost with it; on a fresh line only the torn record is reported bad.
TEST_F(JobLogTest, AppendAfterATornLineStartsAFreshLine) {
  dir.Write("JOB1/JOB1.LOG", "A 5 0 N1 1996 7 15 9 5 58 0\r\nC 5 0 N1 19");
  cJobLog log;
  log.Init("JOB1");
  log.LogTaskEvent('A', 6, 0, "N2", 0);
  log.LogTaskEvent('C', 6, 0, "N2", 30);
  EXPECT_EQ(Records(), (std::vector<std::string>{"A 5 0 N1 0", "A 6 0 N2 0", "C 6 0 N2 30"}));
  EXPECT_EQ(shell->ErrorTexts(), std::vector<std::string>{"Bad log record: C 5 0 N1 19"});
}

TEST_F(JobLogTest, EventsGoIntoTheLogAsSpeltOnDisk) {
  // A log under another spelling takes the records; none is made beside it.
  dir.Write("JOB1/job1.log", "A 5 0 N1 1996 7 15 9 5 58 0\r\n");
  cJobLog log;
  ASSERT_EQ(log.Init("JOB1"), 1);
  log.LogTaskEvent('C', 5, 0, "N1", 30);
  EXPECT_EQ(dir.Read("JOB1/job1.log"),
            "A 5 0 N1 1996 7 15 9 5 58 0\r\nC 5 0 N1 1996 7 15 9 5 58 30\r\n");
  EXPECT_FALSE(platform::FileExists(dir.File("JOB1/JOB1.LOG")));

  // A job directory under another spelling gets the new log.
  platform::MakeDirectory(dir.File("job2"));
  cJobLog other;
  ASSERT_EQ(other.Init("JOB2"), 1);
  other.LogTaskEvent('A', 1, 0, "N1", 0);
  EXPECT_EQ(dir.Read("job2/JOB2.LOG"), "A 1 0 N1 1996 7 15 9 5 58 0\r\n");
  // This holds only on a file system that tells upper and lower case apart; elsewhere job2 would
  // be found under this name too.
  EXPECT_FALSE(platform::IsDirectory(dir.File("JOB2")));
  EXPECT_TRUE(shell->errorLines.empty());
}

TEST_F(JobLogTest, LongNodeNamesAreCutTo14Characters) {
  dir.Write("JOB1/JOB1.LOG", "A 1 0 ABCDEFGHIJKLMNOPQRST 1996 7 15 9 5 58 0\r\n");
  cLogRead log("JOB1");
  // The six characters cut from the name must be skipped as well, or the year would be read from
  // them and the record refused.
  ASSERT_EQ(log.NextEntry(), 1);
  EXPECT_STREQ(log.szNode, "ABCDEFGHIJKLMN");
}

TEST_F(JobLogTest, LogPathIsTheJobDirectoryAndName) {
  const auto logPath = [](const char* name) {
    std::string path;
    EXPECT_EQ(0, JobLogPath(name, path));
    return path;
  };
  // Neither directory nor file exists here, and the path still comes back with result 0, in the
  // spelling asked for.
  EXPECT_EQ(logPath("ABCDEFGH"), dir.Dir() + "ABCDEFGH/ABCDEFGH.LOG");
  // An existing directory or file spelt in another case is found.
  dir.Write("JOB1/job1.log", "");
  EXPECT_EQ(logPath("JOB1"), dir.Dir() + "JOB1/job1.log");
}

// A date word holds the years since 1980 from bit 9, the month from bit 5 and the day below: 16 *
// 512 + 7 * 32 + 15 = 0x20EF.
TEST(DateWords, PackAndUnpack) {
  EXPECT_EQ(DateToWord(1996, 7, 15), 0x20EF);
  // 70 years after 1980 sets the top bit, so the word must be handled as unsigned.
  EXPECT_EQ(DateToWord(2050, 1, 1), 0x8C21);
  int a = 0, b = 0, c = 0;
  WordToDate(0x20EF, a, b, c);
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1996, 7, 15}));
  // The hour starts at bit 11 and the minute at bit 5; the low five bits count pairs of seconds,
  // so 29 gives 58 and odd seconds can't be held.
  WordToTime(0x7BDD, a, b, c);
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{15, 30, 58}));
}

}  // namespace
