#pragma once
// A shared directory in a temporary folder, a recording shell and a fake clock,
// with helpers that write job files and load them as jobs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/globals.h"
#include "job/job.h"
#include "job/jobwriter.h"
#include "platform/files.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace jobtest {

using jobwriter::IndexTable;
using jobwriter::InputSpec;
using jobwriter::JobSpec;
using jobwriter::Linear;
using jobwriter::ProcessSpec;

inline ProcessSpec Proc(std::uint32_t first, std::uint32_t last, std::uint16_t outputs = 1,
                        std::uint32_t type = ttRender, std::vector<InputSpec> inputs = {}) {
  ProcessSpec proc;
  proc.first = first;
  proc.last = last;
  proc.outputs = outputs;
  proc.type = type;
  proc.inputs = std::move(inputs);
  return proc;
}

inline JobSpec Goal(std::uint16_t process, std::uint32_t first, std::uint32_t last,
                    std::uint32_t step, std::vector<ProcessSpec> processes) {
  JobSpec job;
  job.goalProcess = process;
  job.goalFirst = first;
  job.goalLast = last;
  job.goalStep = step;
  job.processes = std::move(processes);
  return job;
}

class JobFixture : public ::testing::Test {
 protected:
  JobFixture() {
    WinApp::szNetDrive.clear();
    WinApp::szNetDir = dir.Dir();
    bCanAddJobs = 1;
    bCanProcessJobs = 1;
    bRunScheduler = 0;
  }

  // Writes the job directory and job file of `name`.
  void WriteJob(const std::string& name, const JobSpec& spec) {
    platform::MakeDirectory(dir.File(name));
    ASSERT_EQ(jobwriter::WriteJobFile(dir.File(name + "/" + name + ".JOB"), spec), 0);
  }
  void WriteJobBytes(const std::string& name, const std::string& bytes) {
    platform::MakeDirectory(dir.File(name));
    dir.Write(name + "/" + name + ".JOB", bytes);
  }
  // Writes and loads a job that must load.
  std::unique_ptr<Job> Load(const JobSpec& spec, const std::string& name = "JOB1") {
    WriteJob(name, spec);
    auto job = std::make_unique<Job>(name.c_str());
    EXPECT_EQ(job->LoadJobRec(), 0) << ::testing::PrintToString(shell->errorLines);
    return job;
  }

  testing_support::TempDir dir;
  testing_support::ScopedShell shell;
  testing_support::ScopedFakeClock clock{platform::LocalTime{1996, 7, 15, 10, 20, 30}};
};

// Hands a task out as a node would have and reports `result` for it.
inline void Finish(Job& job, std::uint16_t process, std::uint32_t index,
                   unsigned short result = 0) {
  job._taskState(process, index, tsAssigned);
  Task task{process, index};
  job.TaskDone(task, result);
}

}  // namespace jobtest
