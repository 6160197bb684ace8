// Fuzz target for the job list. Every input is JOBLIST.TXT of a fresh shared
// directory holding the jobs JOB1, JOB2 and job3; beside the shared
// directory lies a folder with a job X that no name may reach. The restart
// loads the listed jobs and must leave the list as it was read; every job
// loaded has a usable name and is loaded once, and nothing is made outside
// the shared directory. The list then written from the loaded jobs must load
// the same jobs in the same order.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/dosname.h"
#include "foundation/globals.h"
#include "job/jobcont.h"
#include "job/jobpaths.h"
#include "job/jobwriter.h"
#include "log/joblist.h"
#include "log/restart.h"
#include "platform/files.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace {

// Each line names at most one job; a few hundred lines show every path.
constexpr std::size_t kMaxInput = 8 * 1024;

void Check(bool ok) {
  if (!ok) std::abort();
}

void WriteJob(const testing_support::TempDir& dir, const std::string& at, const std::string& name) {
  static const std::string job = [] {
    jobwriter::JobSpec spec;
    spec.processes.emplace_back();
    spec.processes.back().last = 1;
    spec.goalLast = 1;
    return jobwriter::BuildJobFile(spec);
  }();
  Check(platform::MakeDirectory(dir.File(at + name)) == 0);
  dir.Write(at + name + "/" + name + ".JOB", job);
}

std::vector<std::string> LoadedNames() {
  std::vector<std::string> names;
  for (long i = 0; i < Jobs.lCount; ++i) names.push_back(Jobs.GetPtr(i)->szName);
  return names;
}

void DeleteJobs() {
  while (Job* job = Jobs.Pop()) delete job;
}

// Every path below `dir` that is not in its folder "shared", sorted.
std::vector<std::string> OutsideShared(const std::string& dir) {
  std::vector<std::string> paths;
  namespace fs = std::filesystem;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = fs::relative(it->path(), dir).string();
    if (path == "shared") it.disable_recursion_pending();
    else paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  testing_support::TempDir dir;
  testing_support::ScopedShell shell;
  testing_support::ScopedFakeClock clock{platform::LocalTime{1996, 7, 15, 10, 20, 30}};
  Check(platform::MakeDirectory(dir.File("shared")) == 0);
  Check(platform::MakeDirectory(dir.File("outside")) == 0);
  WinApp::szNetDrive.clear();
  WinApp::szNetDir = dir.File("shared") + "/";
  bCanAddJobs = 1;
  for (const char* name : {"JOB1", "JOB2", "job3"}) WriteJob(dir, "shared/", name);
  WriteJob(dir, "outside/", "X");
  const std::vector<std::string> outside = OutsideShared(dir.path());

  const std::string list(reinterpret_cast<const char*>(data), size);
  dir.Write("shared/JOBLIST.TXT", list);
  RestartProcessing();
  Check(dir.Read("shared/JOBLIST.TXT") == list);
  const std::vector<std::string> names = LoadedNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    Check(IsDosName(names[i].c_str()));
    for (std::size_t j = 0; j < i; ++j) Check(strcasecmp(names[i].c_str(), names[j].c_str()) != 0);
  }
  Check(OutsideShared(dir.path()) == outside);

  // Written from the loaded jobs, the list loads them again.
  RecordJobList();
  DeleteJobs();
  LoadJobList();
  Check(LoadedNames() == names);
  DeleteJobs();
  return 0;
}
