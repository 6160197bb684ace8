// Fuzz target for the event log. Every input is the event log of job FUZZ, a
// valid job of eight Render frames and one step that takes all of them, in a
// fresh shared directory that also holds the node N1. The restart loads the
// job from the job list and replays the log onto its task states (a task left
// out on N1 goes back to it); then the formatted log is written, once whole
// and once showing only the errors. Nothing may crash or hang, the job must
// load whatever its log says, every task out on a node must be one the job
// counts as under way, and the formatted log must be written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/globals.h"
#include "job/jobcont.h"
#include "job/jobwriter.h"
#include "log/restart.h"
#include "node/nodecont.h"
#include "platform/files.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace {

// A log line is at most 127 characters; a few dozen lines show every path.
constexpr std::size_t kMaxInput = 16 * 1024;
constexpr std::uint32_t kFrames = 8;

void Check(bool ok) {
  if (!ok) std::abort();
}

jobwriter::JobSpec FuzzJob() {
  jobwriter::JobSpec job;
  job.submitter = "FUZZER";
  jobwriter::ProcessSpec frames, step;
  frames.last = kFrames - 1;
  step.type = ttNetToDisk;
  for (std::uint32_t k = 0; k < kFrames; ++k) step.inputs.push_back(jobwriter::Linear(0, 1, 0, 0, 1, k));
  job.processes = {frames, step};
  job.goalProcess = 1;
  return job;
}

// The tasks of `job` in state assigned.
std::uint32_t AssignedTasks(const Job& job) {
  std::uint32_t n = 0;
  for (std::uint16_t p = 0; p < job.wProcesses; ++p) {
    const Job::sProcInfo& proc = job.pProcs[p];
    for (std::uint32_t i = proc.minIndex; i <= proc.maxIndex; ++i)
      n += job._taskState(p, i) == tsAssigned;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  static const std::string job = jobwriter::BuildJobFile(FuzzJob());
  testing_support::TempDir dir;
  testing_support::ScopedShell shell;
  testing_support::ScopedFakeClock clock{platform::LocalTime{1996, 7, 15, 10, 20, 30}};
  WinApp::szNetDrive.clear();
  WinApp::szNetDir = dir.Dir();
  WinApp::wLogAge = -1;
  bCanAddJobs = 1;

  Check(platform::MakeDirectory(dir.File("FUZZ")) == 0);
  dir.Write("FUZZ/FUZZ.JOB", job);
  dir.Write("FUZZ/FUZZ.LOG", std::string(reinterpret_cast<const char*>(data), size));
  dir.Write("JOBLIST.TXT", " 1 Jobs\r\nFUZZ\r\n");
  dir.Write("N1.IN", "");
  dir.Write("N1.OUT", "");
  Node* node = Nodes.AddNewNode("N1");
  Check(node != nullptr);

  RestartProcessing();
  Check(Jobs.lCount == 1);
  Job* loaded = Jobs.GetPtr(0);
  Check(loaded->nActiveTasks() == (node->bHasTask ? 1 : 0));
  Check(AssignedTasks(*loaded) == loaded->nActiveTasks());
  for (const Job::sCount& row : loaded->Counts()) Check(row.lDone + row.lErrored <= row.lTotal);

  char path[256] = "";
  loaded->Log.SaveLog(loaded, path, sizeof path, 1);
  Check(platform::FileExists(path));
  loaded->Log.cFilter = 'E';
  loaded->Log.SaveLog(loaded, nullptr, 0, 0);

  while (Job* j = Jobs.Pop()) delete j;
  while (Node* n = Nodes.Pop()) delete n;
  return 0;
}
