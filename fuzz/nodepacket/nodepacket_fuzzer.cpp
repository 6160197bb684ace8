// Fuzz target for the packets a render node sends. Every input is a script
// (see nodescript.h) played against the registered node N1 of a fresh shared
// directory that holds a loaded job of ten Render frames: packets and files
// of odd sizes in NAME.OUT, tasks handed out, time passing, every session
// state, re-registration, vanished files, a full or unreadable drive and a
// deleted job, with a poll cycle after each step. Nothing may crash or hang,
// and after every cycle the job's tasks under way must be exactly the task
// the node holds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/globals.h"
#include "fuzz/nodepacket/nodescript.h"
#include "job/job.h"
#include "job/jobwriter.h"
#include "node/nodecont.h"
#include "platform/files.h"
#include "platform/sharedfile.h"
#include "tests/node/scripted_node.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace {

// A few hundred steps reach every state many times over.
constexpr std::size_t kMaxInput = 4096;

void Check(bool ok) {
  if (!ok) std::abort();
}

unsigned long long freeBytes = 0;
int freeSpaceError = 0;
int ReadFreeSpace(const std::string&, unsigned long long& bytes) {
  bytes = freeBytes;
  return freeSpaceError;
}

void Cycle(NodeContainer& nodes) {
  nodes.SearchNewNodes();
  nodes.ServiceNodes();
  nodes.UpdateNodeWindows();
  nodes.Cleanup();
}

// The tasks of `job` in state assigned.
std::uint32_t AssignedTasks(const Job& job) {
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < nodescript::kFrames; ++i) n += job._taskState(0, i) == tsAssigned;
  return n;
}

void CheckTasks(NodeContainer& nodes, const Job& job) {
  const Node* node = nodes["N1"];
  const bool holds = node && node->bHasTask;
  Check(job.nActiveTasks() == (holds ? 1 : 0));
  Check(AssignedTasks(job) == job.nActiveTasks());
  if (holds) Check(node->pJob == &job && job._taskState(node->task.wProcess, node->task.lIndex) == tsAssigned);
  for (const Job::sCount& row : job.Counts()) Check(row.lDone + row.lErrored <= row.lTotal);
}

// Plays a node event; a held NAME.OUT goes into `held`.
void PlayNodeEvent(std::uint8_t parameter, testing_support::ScriptedNode& agent, Job& job,
                   std::optional<platform::SharedFile>& held) {
  switch (parameter % 5) {
    case nodescript::kRegister:
      agent.Register(300);
      break;
    case nodescript::kDeleteOut:
      platform::RemoveFile(agent.Path("OUT"));
      break;
    case nodescript::kFreeSpace:
      // Plenty, then none, then unreadable.
      if (freeSpaceError) {
        freeSpaceError = 0;
        freeBytes = 1ull << 30;
      } else if (freeBytes) {
        freeBytes = 0;
      } else {
        freeSpaceError = 5;
      }
      break;
    case nodescript::kDeleteJob:
      job.State = jsDeleted;
      break;
    default:
      if (agent.Exists("OUT")) held.emplace(agent.HoldOut());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nodescript;
  if (size > kMaxInput) return 0;
  testing_support::TempDir dir;
  testing_support::ScopedShell shell;
  testing_support::ScopedFakeClock clock;
  clock.clock.ticks = 1000;
  WinApp::szNetDrive.clear();
  WinApp::szNetDir = dir.Dir();
  WinApp::wResDiskSpace = 0;
  freeBytes = 1ull << 30;
  freeSpaceError = 0;
  SetFreeSpaceReader(&ReadFreeSpace);

  jobwriter::JobSpec shape;
  shape.processes.emplace_back();
  shape.processes.back().last = kFrames - 1;
  shape.goalLast = kFrames - 1;
  Job job("JOB1");
  Check(platform::MakeDirectory(job.JobDirectory()) == 0);
  Check(jobwriter::WriteJobFile(job.JobFilePath(), shape) == 0);
  Check(job.LoadJobRec() == 0);

  NodeContainer nodes;
  testing_support::ScriptedNode agent(dir.Dir(), "N1");
  agent.Register(300);
  Cycle(nodes);
  Check(nodes["N1"] != nullptr);
  agent.Take();

  for (std::size_t pos = 0; pos < size;) {
    const std::uint8_t step = data[pos++];
    const std::uint8_t parameter = Parameter(step);
    Node* node = nodes["N1"];
    std::optional<platform::SharedFile> held;
    switch (Kind(step)) {
      case kOddOut:
      default: {  // kinds 0 to 2: a packet
        const std::size_t want = Kind(step) == kOddOut ? kOddSizes[parameter] : NetPacket::kSize;
        const std::size_t n = std::min(want, size - pos);
        agent.WriteOut(std::string(reinterpret_cast<const char*>(data + pos), n));
        pos += n;
        break;
      }
      case kAssign: {
        Task task{0, parameter % kFrames};
        if (node && node->bState == ACTIVE && !node->bHasTask && job.State != jsDeleted &&
            job._taskState(0, task.lIndex) == tsWaiting)
          job.AssignTask(node, task);
        break;
      }
      case kWait:
        clock.Advance(parameter * 64u);
        break;
      case kForceState:
        if (node && !node->bHasTask) node->bState = static_cast<std::uint8_t>(parameter % 11);
        break;
      case kNodeEvent:
        PlayNodeEvent(parameter, agent, job, held);
        break;
    }
    Cycle(nodes);
    held.reset();
    if (!(step & kKeepIn)) agent.Take();
    CheckTasks(nodes, job);
  }

  while (Node* node = nodes.Pop()) delete node;
  SetFreeSpaceReader(nullptr);
  return 0;
}
