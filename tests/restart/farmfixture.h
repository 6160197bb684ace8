#pragma once
// A shared directory in a temporary folder with jobs added through the job
// container, event logs written record by record, a recording shell and a
// fake clock at 1996-07-15 10:20:30. Jobs and nodes are cleared afterwards.
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <fmt/format.h>

#include "foundation/globals.h"
#include "job/jobcont.h"
#include "job/jobwriter.h"
#include "node/nodecont.h"
#include "platform/files.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace farmtest {

using jobwriter::JobSpec;
using jobwriter::ProcessSpec;

// A process of indexes 0 to count - 1.
inline ProcessSpec Proc(std::uint32_t count, std::uint32_t type = ttRender,
                        std::vector<jobwriter::InputSpec> inputs = {}, std::string reqNode = "") {
  ProcessSpec proc;
  proc.last = count - 1;
  proc.type = type;
  proc.inputs = std::move(inputs);
  proc.reqNode = std::move(reqNode);
  return proc;
}

// A job whose goal is every index of its last process.
inline JobSpec MakeJob(std::vector<ProcessSpec> processes, std::uint16_t minVM = 16) {
  JobSpec job;
  job.minVM = minVM;
  job.submitter = "ALICE";
  job.goalProcess = static_cast<std::uint16_t>(processes.size() - 1);
  job.goalLast = processes.back().last;
  job.processes = std::move(processes);
  return job;
}

// `count` Render frames, the goal itself.
inline JobSpec Renders(std::uint32_t count) { return MakeJob({Proc(count)}); }

// `count` Render frames and one step of `type` that takes all of them.
inline JobSpec RendersInto(std::uint32_t count, std::uint32_t type) {
  std::vector<jobwriter::InputSpec> inputs;
  for (std::uint32_t k = 0; k < count; ++k) inputs.push_back(jobwriter::Linear(0, 1, 0, 0, 1, k));
  return MakeJob({Proc(count), Proc(1, type, inputs)});
}

// One event record as the event log holds it, stamped 1996-07-15 10:20:30.
inline std::string Rec(char event, std::uint32_t frame, int process, const char* node,
                       std::uint32_t value = 0) {
  return fmt::format("{} {} {} {} 1996 7 15 10 20 30 {}\r\n", event, frame, process, node, value);
}

class FarmFixture : public ::testing::Test {
 protected:
  FarmFixture() {
    WinApp::szNetDrive.clear();
    WinApp::szNetDir = dir.Dir();
    WinApp::wLogAge = -1;
    WinApp::szEditor = "vleditor";
    bCanAddJobs = 1;
  }
  ~FarmFixture() override {
    while (::Job* job = Jobs.Pop()) delete job;
    while (Node* node = Nodes.Pop()) delete node;
    WinApp::wLogAge = savedLogAge;
    WinApp::szEditor = savedEditor;
  }

  // Writes the job directory and job file of `name`.
  void WriteJob(const std::string& name, const JobSpec& spec) {
    platform::MakeDirectory(dir.File(name));
    ASSERT_EQ(jobwriter::WriteJobFile(dir.File(name + "/" + name + ".JOB"), spec), 0);
  }
  // Writes and adds a job that must load.
  ::Job* AddJob(const std::string& name, const JobSpec& spec) {
    WriteJob(name, spec);
    ::Job* job = nullptr;
    EXPECT_EQ(Jobs.AddNewJob(&job, name.c_str()), 0) << ::testing::PrintToString(shell->errorLines);
    return job;
  }
  // The event log of `name`, replaced by `text` or read back.
  void WriteLog(const std::string& name, const std::string& text) {
    dir.Write(name + "/" + name + ".LOG", text);
  }
  std::string LogText(const std::string& name) const { return dir.Read(name + "/" + name + ".LOG"); }

  // Sets the last-modified time of `path` to a local date and time.
  static void SetModified(const std::string& path, int year, int month, int day, int hour,
                          int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }

  testing_support::TempDir dir;
  testing_support::ScopedShell shell;
  testing_support::ScopedFakeClock clock{platform::LocalTime{1996, 7, 15, 10, 20, 30}};

 private:
  std::int16_t savedLogAge = WinApp::wLogAge;
  std::string savedEditor = WinApp::szEditor;
};

}  // namespace farmtest
