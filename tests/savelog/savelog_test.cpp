// The formatted job log: header, rows, status texts, render summary, the
// filter, ageing and sequence numbers, and reading on past a torn line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "log/savelog.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "tests/restart/farmfixture.h"

namespace {

using namespace farmtest;

// One row as the formatted log lays it out (time and date of Rec()).
std::string Row(std::uint32_t frame, const char* node, const char* task, const std::string& status) {
  return fmt::format("{:>5}  {:<8}  10:20:30 P  07/15/96  {:<14} {}\r\n", frame, node, task, status);
}

const char* const kHeads = "Frame  Node         Time       Date    Task           Status\r\n";
const char* const kSummaryHead =
    "\r\n\r\nRender Summary:\r\n\r\nNode      Frames    CPU Time    Benchmark CPU Time\r\n";
const char* const kNote =
    "\r\nNote: Benchmark CPU Time is the estimated CPU time that the node would\r\n"
    "       have taken to render entire job.\r\n";

class SaveLogTest : public FarmFixture {
 protected:
  // Saves the log of `job` and returns its text.
  std::string Save(Job* job, int show = 1) {
    char path[512] = {};
    job->Log.SaveLog(job, path, sizeof path, show);
    return dir.Read(std::string(path).substr(dir.path().size() + 1));
  }
  // The names in the logs directory, sorted.
  std::vector<std::string> LogFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : platform::FindFiles(dir.File("LOGS.DIR/*.*"))) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  void MakeLogFiles(const std::vector<std::string>& names) {
    platform::MakeDirectory(dir.File("LOGS.DIR"));
    for (const std::string& name : names) dir.Write("LOGS.DIR/" + name, "old");
  }
};

TEST_F(SaveLogTest, WholeLogHasHeaderRowsStatusTextsAndSummary) {
  // A Render step and a movie step that is not counted in the summary.
  Job* job = AddJob("JOB1", RendersInto(10, ttNetToMovie));
  SetModified(job->JobFilePath(), 1996, 7, 15, 9, 5);
  WriteLog("JOB1", Rec('A', 5, 0, "N1") + Rec('C', 5, 0, "N1", 90061) +
                       Rec('E', 6, 0, "N1", 7) + Rec('E', 6, 0, "N1", 20) +
                       Rec('E', 7, 0, "N1", 3) + Rec('X', 8, 0, "N1") +
                       Rec('C', 0, 1, "N2", 50) + Rec('A', 1, 9, "N2"));

  EXPECT_EQ(Save(job),
            "Job: JOB1\r\nSubmitted by ALICE at 09:05AM 07/15/96\r\n"
            "Consists of 10 Render tasks, 1 Net-to-Movie task\r\nMinimum Virtual Memory: 16MB\r\n"
            "\r\nJob Log:\r\n\r\n" +
                std::string(kHeads) + Row(5, "N1", "Render", "Assigned") +
                Row(5, "N1", "Render", "Completed.  CPU time = 25:01:01") +
                Row(6, "N1", "Render", "Error 20 - General error processing task") +
                // Code 3 has no task error text: string 203 is another text.
                Row(7, "N1", "Render", "Error 3 - ") + Row(8, "N1", "Render", "Unknown status = 88") +
                Row(0, "N2", "Net-to-Movie", "Completed.  CPU time = 00:00:50") +
                Row(1, "N2", "****", "Assigned") + kSummaryHead +
                // 10 x 90061 seconds: the hours take three digits.
                "N1             1    25:01:01       250:10:10\r\n" + kNote);
}

TEST_F(SaveLogTest, SummaryPerNodeIgnoresCaseAndEstimatesWholeJob) {
  Job* job = AddJob("JOB1", Renders(10));
  WriteLog("JOB1", Rec('A', 0, 0, "N1") + Rec('C', 0, 0, "N1", 100) + Rec('A', 1, 0, "N2") +
                       Rec('C', 1, 0, "N2", 90) + Rec('A', 2, 0, "N1") + Rec('C', 2, 0, "N1", 110) +
                       Rec('A', 3, 0, "n1") + Rec('C', 3, 0, "n1", 120));
  const std::string log = Save(job);
  const std::size_t summary = log.find(kSummaryHead);
  ASSERT_NE(summary, std::string::npos);
  EXPECT_EQ(log.substr(summary + std::string(kSummaryHead).size()),
            std::string("N1             3    00:05:30        00:18:20\r\n"
                        "N2             1    00:01:30        00:15:00\r\n") +
                kNote);
}

// Names wider than their column stay whole, and a name that is not plain
// ASCII is padded by its characters, not its bytes.
TEST_F(SaveLogTest, RowsKeepWideAndNonAsciiNamesWhole) {
  Job* job = AddJob("JOB1", Renders(2));
  WriteLog("JOB1", Rec('A', 123456, 0, "NODENAME123456") + Rec('A', 1, 0, "N\xc3\x89\xc3\xa9" "1"));
  const std::string log = Save(job);
  EXPECT_NE(log.find(Row(123456, "NODENAME123456", "Render", "Assigned")), std::string::npos);
  EXPECT_NE(log.find("    1  N\xc3\x89\xc3\xa9" "1      10:20:30 P"), std::string::npos);
}

TEST_F(SaveLogTest, OnlyAssignmentsGiveNoSummary) {
  Job* job = AddJob("JOB1", Renders(2));
  WriteLog("JOB1", Rec('A', 0, 0, "N1") + Rec('A', 1, 0, "N2"));
  const std::string log = Save(job);
  EXPECT_NE(log.find(Row(1, "N2", "Render", "Assigned")), std::string::npos);
  EXPECT_EQ(log.find("Render Summary"), std::string::npos);
}

TEST_F(SaveLogTest, ErrorFilterShowsErrorsButNoRequeueAndNoSummaryOnce) {
  Job* job = AddJob("JOB1", Renders(3));
  WriteLog("JOB1", Rec('A', 0, 0, "N1") + Rec('C', 0, 0, "N1", 10) + Rec('A', 1, 0, "N1") +
                       Rec('E', 1, 0, "N1", 7) + Rec('A', 2, 0, "N1") + Rec('E', 2, 0, "N1", 28));
  job->Log.cFilter = 'E';
  const std::string errors = Save(job);
  EXPECT_EQ(errors.substr(errors.find(kHeads)),
            std::string(kHeads) + Row(2, "N1", "Render", "Error 28 - Error rendering frame"));
  // The filter applies to one log only.
  EXPECT_EQ(job->Log.cFilter, ' ');
  const std::string all = Save(job);
  EXPECT_NE(all.find("Assigned"), std::string::npos);
  EXPECT_NE(all.find("Render Summary"), std::string::npos);
  EXPECT_EQ(all.find("Error 7"), std::string::npos);
}

TEST_F(SaveLogTest, TornLineIsReportedAndLaterRecordsStillCount) {
  Job* job = AddJob("JOB1", Renders(4));
  // A crash tore the third record; the restart wrote on after it.
  WriteLog("JOB1", Rec('A', 1, 0, "N1") + Rec('C', 1, 0, "N1", 100) + "C 2 0 N1 19\r\n" +
                       Rec('A', 3, 0, "N1") + Rec('C', 3, 0, "N1", 120));
  const std::string log = Save(job);
  EXPECT_NE(log.find(Row(3, "N1", "Render", "Completed.  CPU time = 00:02:00")), std::string::npos);
  EXPECT_NE(log.find("N1             2    00:03:40"), std::string::npos);
  EXPECT_EQ(shell->ErrorTexts(), std::vector<std::string>{"Bad log record: C 2 0 N1 19"});
}

TEST_F(SaveLogTest, MissingEventLogGivesHeaderAndHeadsOnly) {
  Job* job = AddJob("JOB1", Renders(1));
  platform::RemoveFile(dir.File("JOB1/JOB1.LOG"));
  const std::string log = Save(job);
  EXPECT_EQ(log.substr(log.size() - std::string(kHeads).size()), kHeads);
  EXPECT_TRUE(shell->HasError(257));
}

TEST_F(SaveLogTest, TaskErrorTextOnlyForCodesThatHaveOne) {
  struct Case {
    std::uint32_t code;
    const char* text;
  } cases[] = {
      {2, "Node lacks capabilities for task (i.e. non-VTR)"},
      {7, "User Cancel"},
      {20, "General error processing task"},
      {36, "Error - VGA board does not support required screen resolution."},
      // Strings 200, 201 and 203 hold the benchmark note, a time format and
      // the exit question.
      {0, ""}, {1, ""}, {3, ""}, {18, ""}, {37, ""}, {4294967295u, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TaskErrorText(c.code), c.text) << c.code;
  EXPECT_EQ(FormatHMS(90061), "25:01:01");
}

TEST_F(SaveLogTest, AgeingDeletesForeignFilesAndNumbersOnFromHighest) {
  Job* job = AddJob("JOB1", Renders(1));
  MakeLogFiles({"JOB1.000", "JOB1.007", "JOB1.TMP", "README", "JOB1.ABC", "JOB2.012", "job1.009"});
  char path[512];
  job->Log.SaveLog(job, path, sizeof path, 0);
  EXPECT_EQ(std::string(path), dir.File("LOGS.DIR/JOB1.008"));
  // job1.009 is kept, but only an exact name counts for the numbering.
  EXPECT_EQ(LogFiles(), (std::vector<std::string>{"JOB1.000", "JOB1.007", "JOB1.008", "JOB2.012", "job1.009"}));

  // A show log replaces the TMP file; the path is cut to its buffer.
  char small[6];
  job->Log.SaveLog(job, small, sizeof small, 1);
  EXPECT_EQ(std::string(small), dir.File("LOGS.DIR").substr(0, 5));
  EXPECT_TRUE(platform::FileExists(dir.File("LOGS.DIR/JOB1.TMP")));
}

TEST_F(SaveLogTest, NumberingStartsAgainAfter999) {
  Job* job = AddJob("JOB1", Renders(1));
  MakeLogFiles({"JOB1.999"});
  char path[512];
  job->Log.SaveLog(job, path, sizeof path, 0);
  EXPECT_EQ(std::string(path), dir.File("LOGS.DIR/JOB1.000"));
}

TEST_F(SaveLogTest, LogsOlderThanAgeAreDeleted) {
  Job* job = AddJob("JOB1", Renders(1));
  MakeLogFiles({"JOB1.001", "JOB1.002", "JOB2.003"});
  SetModified(dir.File("LOGS.DIR/JOB1.001"), 1996, 7, 7, 23, 59);
  SetModified(dir.File("LOGS.DIR/JOB1.002"), 1996, 7, 8, 0, 0);
  SetModified(dir.File("LOGS.DIR/JOB2.003"), 1996, 7, 7, 12, 0);
  WinApp::wLogAge = 7;  // today is 1996-07-15
  char path[512];
  job->Log.SaveLog(job, path, sizeof path, 0);
  EXPECT_EQ(std::string(path), dir.File("LOGS.DIR/JOB1.003"));
  // The new log is dated by the host's clock, far later than the fake today.
  EXPECT_EQ(LogFiles(), (std::vector<std::string>{"JOB1.002", "JOB1.003"}));
}

TEST_F(SaveLogTest, AgeBeyondFirstDateWordKeepsEveryLog) {
  // 32767 days back from 1996 is 1906, which no date word holds; masked, it
  // would be a date in the future and age out every log.
  WinApp::wLogAge = 32767;
  EXPECT_EQ(LogCutOffDate(), 0);
  WinApp::wLogAge = 0;
  EXPECT_EQ(LogCutOffDate(), DateToWord(1996, 7, 15));
  WinApp::wLogAge = 15;
  EXPECT_EQ(LogCutOffDate(), DateToWord(1996, 6, 30));
}

}  // namespace
