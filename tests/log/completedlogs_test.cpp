// Completed Jobs without widgets: the rows of a temporary logs directory,
// and the deletion that removes only the log the operator saw.
#include "log/completedlogs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "foundation/globals.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "tests/support/globalsguard.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace {

using platform::DateString;
using platform::TimeString;

class CompletedLogsTest : public ::testing::Test {
 protected:
  CompletedLogsTest() {
    platform::MakeDirectory(logs);
    WinApp::szEditor = "vleditor";
  }

  // Writes a log last changed at a local date and time.
  void WriteLog(const std::string& name, int month, int day, int hour, int minute, int second = 0) {
    dir.Write("LOGS.DIR/" + name, "log " + name);
    std::tm tm{};
    tm.tm_year = 2004 - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (logs + "/" + name).c_str(), times, 0), 0);
  }
  bool Exists(const std::string& name) const { return platform::FileExists(logs + "/" + name); }
  CompletedLog Listed(const std::string& name) const {
    for (const CompletedLog& log : ListCompletedLogs(logs))
      if (log.file == name) return log;
    ADD_FAILURE() << name << " is not listed";
    return {};
  }

  testing_support::GlobalsGuard guard;
  testing_support::TempDir dir;
  testing_support::ScopedShell shell;
  const std::string logs = dir.File("LOGS.DIR");
};

TEST_F(CompletedLogsTest, RowsNewestFirstWithTheirDateAndTime) {
  WriteLog("JOB1.000", 3, 1, 9, 5, 10);
  WriteLog("JOB2.000", 3, 2, 17, 45, 0);
  const std::string longName = "a-linux-render-job-with-a-long-name.012";  // longer than 14 characters
  WriteLog(longName, 3, 1, 12, 0);
  WriteLog("JOB1.TMP", 3, 3, 0, 0);
  WriteLog("README", 3, 3, 0, 0);
  const std::vector<CompletedLog> rows = ListCompletedLogs(logs);
  ASSERT_EQ(3u, rows.size());
  // Dates and times as the regional settings write them.
  EXPECT_EQ(" JOB2.000\t" + DateString(2, 3, 2004) + " " + TimeString(17, 45, 0) + "\t", CompletedLogRowText(rows[0]));
  EXPECT_EQ(" " + longName + "\t" + DateString(1, 3, 2004) + " " + TimeString(12, 0, 0) + "\t",
            CompletedLogRowText(rows[1]));
  EXPECT_EQ(" JOB1.000\t" + DateString(1, 3, 2004) + " " + TimeString(9, 5, 10) + "\t", CompletedLogRowText(rows[2]));
}

TEST_F(CompletedLogsTest, DeletesOnlyTheLogThatWasListed) {
  for (const char* name : {"SAME.000", "AGED.000", "RENEWED.000", "LINKED.000", "DIR.000"}) WriteLog(name, 3, 1, 9, 0);
  const std::vector<CompletedLog> listed = ListCompletedLogs(logs);
  // Meanwhile ageing removed one log, a new job's log took another's name,
  // and two names became a link and a directory.
  platform::RemoveFile(logs + "/AGED.000");
  WriteLog("RENEWED.000", 3, 2, 10, 0);
  dir.Write("outside", "not a log");
  platform::RemoveFile(logs + "/LINKED.000");
  ASSERT_EQ(symlink(dir.File("outside").c_str(), (logs + "/LINKED.000").c_str()), 0);
  platform::RemoveFile(logs + "/DIR.000");
  platform::MakeDirectory(logs + "/DIR.000");
  struct Case {
    const char* name;
    int result;
  } cases[] = {{"SAME.000", 0}, {"AGED.000", -1}, {"RENEWED.000", -1}, {"LINKED.000", -1}, {"DIR.000", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto log = std::find_if(listed.begin(), listed.end(), [&](const CompletedLog& l) { return l.file == c.name; });
    ASSERT_NE(log, listed.end());
    EXPECT_EQ(c.result, DeleteCompletedLog(logs, *log));
  }
  EXPECT_FALSE(Exists("SAME.000"));
  EXPECT_TRUE(Exists("RENEWED.000"));
  EXPECT_EQ("not a log", dir.Read("outside"));
  EXPECT_TRUE(platform::IsDirectory(logs + "/DIR.000"));
}

TEST_F(CompletedLogsTest, DeletingAsksForEachAndStopsAtCancel) {
  struct Case {
    const char* what;
    std::vector<int> answers;  // 1 Yes, 2 Yes to All, 3 No, 4 Cancel
    std::size_t questions;
    std::vector<bool> kept;  // A.000, B.000, C.000
  } cases[] = {
      {"yes to all at the first", {2}, 1, {false, false, false}},
      {"cancel at the first", {4}, 1, {true, true, true}},
      {"no, then yes, then cancel", {3, 1, 4}, 3, {true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"A.000", "B.000", "C.000"}) WriteLog(name, 3, 1, 9, 0);
    shell->Clear();
    shell->questionAnswers.assign(c.answers.begin(), c.answers.end());
    DeleteCompletedLogs(logs, {Listed("A.000"), Listed("B.000"), Listed("C.000")});
    ASSERT_EQ(c.questions, shell->questions.size());
    EXPECT_EQ("Confirm Log File Delete", shell->questions[0].caption);
    EXPECT_EQ("Delete job log file A.000?", shell->questions[0].text);
    EXPECT_EQ(AM_MULTIPLE, shell->questions[0].options);
    EXPECT_EQ(c.kept, (std::vector<bool>{Exists("A.000"), Exists("B.000"), Exists("C.000")}));
    EXPECT_TRUE(shell->errorLines.empty());
  }
  // One log: Yes to All is not offered, and the whole long name is asked about.
  const std::string longName = "a-linux-render-job-with-a-much-longer-name-than-fourteen.001";
  WriteLog(longName, 3, 1, 9, 0);
  shell->Clear();
  DeleteCompletedLogs(logs, {Listed(longName)});
  ASSERT_EQ(1u, shell->questions.size());
  EXPECT_EQ(AM_SINGLE, shell->questions[0].options);
  EXPECT_EQ("Delete job log file " + longName + "?", shell->questions[0].text);
  EXPECT_FALSE(Exists(longName));
}

TEST_F(CompletedLogsTest, AFailedDeletionIsReported) {
  constexpr int kCannotReach = 77;
  WriteLog("JOB1.000", 3, 1, 9, 0);
  const CompletedLog log = Listed("JOB1.000");
  // A directory this process may read but not write. Root may write
  // anywhere, so there the deletion runs in a child without its rights.
  auto deleteWithoutWriteRights = [&] {
    DeleteCompletedLogs(logs, {log});
    return shell->ErrorTexts() == std::vector<std::string>{"Error 13(Permission denied) deleting file " + logs + "/JOB1.000"};
  };
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(logs.c_str(), 0555), 0);
    EXPECT_TRUE(deleteWithoutWriteRights()) << ::testing::PrintToString(shell->errorLines);
    chmod(logs.c_str(), 0755);
  } else {
    // The child must still see the log, whatever the umask made of the
    // directories and the file.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(logs.c_str(), 0755), 0);
    ASSERT_EQ(chmod((logs + "/JOB1.000").c_str(), 0644), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
      // A root whose parents deny others their search right (a private
      // chroot) hides the log from the child: that says nothing of the code.
      struct stat seen;
      if (dropped && lstat((logs + "/" + log.file).c_str(), &seen) != 0) _exit(kCannotReach);
      _exit(dropped && deleteWithoutWriteRights() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotReach)
      GTEST_SKIP() << "an unprivileged process can't reach " << logs << " on this machine";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_TRUE(Exists("JOB1.000"));
}

TEST_F(CompletedLogsTest, EachLogOpensInItsOwnEditorAsSeparateArguments) {
  WinApp::szEditor = "/opt/my editor/bin/view";
  ShowCompletedLogs(logs, {{"JOB 1.000"}, {"JOB2.000"}});
  ASSERT_EQ(2u, shell->shownFiles.size());
  EXPECT_EQ("/opt/my editor/bin/view", shell->shownFiles[0].editor);
  EXPECT_EQ(logs + "/JOB 1.000", shell->shownFiles[0].path);
  EXPECT_EQ(logs + "/JOB2.000", shell->shownFiles[1].path);
}

}  // namespace
