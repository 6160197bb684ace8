#pragma once
// The shared directory of a benchmark: a temporary directory that the
// master's settings point at, holding the jobs the benchmark writes, removed
// at exit. A benchmark that can't set up its jobs aborts.
#include <cstdlib>
#include <string>

#include "foundation/globals.h"
#include "job/jobwriter.h"
#include "platform/files.h"
#include "tests/support/tempdir.h"

class BenchSharedDir {
 public:
  BenchSharedDir() { WinApp::szNetDir = temp_.Dir(); }
  BenchSharedDir(const BenchSharedDir&) = delete;
  BenchSharedDir& operator=(const BenchSharedDir&) = delete;

  // The path of `name` in the directory.
  std::string File(const std::string& name) const { return temp_.File(name); }
  // The job file of the job `name`: NAME/NAME.JOB.
  std::string JobFile(const std::string& name) const { return File(name + "/" + name + ".JOB"); }
  // Writes the job `name` from `spec` into its own job directory.
  void WriteJob(const std::string& name, const jobwriter::JobSpec& spec) const {
    if (platform::MakeDirectory(File(name)) || jobwriter::WriteJobFile(JobFile(name), spec)) std::abort();
  }

 private:
  testing_support::TempDir temp_;
};
