/*
 * Builds a farm on disk and in memory from a plain description, and compares two farms built that
 * way. The constructor switches the global shared directory to its own, writes and loads the jobs,
 * sets states over them, then adds the nodes and their empty packet files. That directory is a
 * single global, so code that alternates between two farms calls Enter before working on either.
 * Difference pairs nodes and jobs by position and stops at the first mismatch.
 */
#include "tests/schedule/farm.h"

#include <fstream>
#include <sstream>

#include "foundation/globals.h"
#include "node/nodefiles.h"
#include "platform/files.h"

namespace schedtest {

jobwriter::ProcessSpec Process(std::uint32_t first, std::uint32_t last, std::uint32_t type,
                               std::vector<jobwriter::InputSpec> inputs, std::string reqNode,
                               std::uint16_t outputs) {
  jobwriter::ProcessSpec proc;
  proc.first = first;
  proc.last = last;
  proc.type = type;
  proc.inputs = std::move(inputs);
  proc.reqNode = std::move(reqNode);
  proc.outputs = outputs;
  return proc;
}

jobwriter::JobSpec GoalJob(std::uint16_t goal, std::vector<jobwriter::ProcessSpec> processes,
                           std::uint16_t minVM) {
  jobwriter::JobSpec job;
  job.minVM = minVM;
  job.goalProcess = goal;
  // The goal range is read before processes is moved from below. goal must be a valid position in
  // the list; with processes 0..3 and 0..2 and goal 1, the goal range is 0..2.
  job.goalFirst = processes[goal].first;
  job.goalLast = processes[goal].last;
  job.processes = std::move(processes);
  return job;
}

Farm::Farm(std::string sharedDir, const FarmSpec& spec)
    : dir(std::move(sharedDir)), previousDrive_(WinApp::szNetDrive), previousDir_(WinApp::szNetDir) {
  Enter();
  for (const JobEntry& entry : spec.jobs) {
    platform::MakeDirectory(dir + entry.name);
    // The temporary stream closes at the end of this statement, so the job file is complete on
    // disk before LoadJobRec reads it.
    std::ofstream(dir + entry.name + "/" + entry.name + ".JOB", std::ios::binary | std::ios::trunc)
        << jobwriter::BuildJobFile(entry.spec);
    Job* job = new Job(entry.name.c_str());
    jobs.Append(job);
    // A failed load returns before any states, nodes or packet files are made, so callers check
    // ok() before using the farm.
    if (job->LoadJobRec() != 0) {
      error = "job " + entry.name + " does not load";
      return;
    }
    if (entry.state != jsWaiting) job->State = entry.state;
    job->bRemove = entry.remove ? 1 : 0;
  }
  for (const StateSpec& s : spec.states) {
    Job* job = this->job(s.job);
    // Outputs count from 1, which leaves 0 free to mean the task itself: {1, 0, 2, 1, osAvailable}
    // sets output 1 of process 0, index 2, in the second job.
    if (s.output == 0) {
      job->_taskState(s.process, s.index, static_cast<_TaskState>(s.state));
    } else {
      job->_outputState(s.process, s.output, s.index, static_cast<_OutputState>(s.state));
    }
  }
  for (const NodeSpec& n : spec.nodes) {
    Node* node = new Node(n.name.c_str());
    node->wRating = n.rating;
    node->dwCaps = n.caps;
    node->wRAM = n.ram;
    node->wVirtMem = n.virtMem;
    node->bState = n.state;
    nodes.Append(node);
  }
  TakePackets();
}

// Restores what was in use at construction. If farm B is built while A lives and A goes first, B's
// destructor puts A's directory back and it stays in use.
Farm::~Farm() {
  WinApp::szNetDrive = previousDrive_;
  WinApp::szNetDir = previousDir_;
}

void Farm::Enter() const {
  WinApp::szNetDrive.clear();
  WinApp::szNetDir = dir;
}

void Farm::TakePackets() const {
  for (Node* node = nodes.Head(); node; node = NodeContainer::Next(node)) {
    // Opening with trunc creates a missing file and empties an existing one. The name is appended
    // directly, which is why dir must end in a slash.
    std::ofstream(dir + node->szName + ".IN", std::ios::binary | std::ios::trunc);
  }
}

long Farm::JobIndex(const Job* wanted) {
  long n = 0;
  for (Job* job = jobs.Head(); job; job = JobContainer::Next(job), ++n) {
    if (job == wanted) return n;
  }
  return -1;
}

std::string Difference(Farm& a, Farm& b) {
  std::ostringstream out;
  if (a.nodes.lCount != b.nodes.lCount || a.jobs.lCount != b.jobs.lCount) return "farm sizes differ";
  for (std::size_t n = 0; n < static_cast<std::size_t>(a.nodes.lCount); ++n) {
    const Node& x = *a.node(n);
    const Node& y = *b.node(n);
    // The two farms hold separate Job objects, so pointers can't be compared; positions can, with
    // -1 for a node without a job.
    const long jx = x.pJob ? a.JobIndex(x.pJob) : -1;
    const long jy = y.pJob ? b.JobIndex(y.pJob) : -1;
    if (x.bState != y.bState || x.bHasTask != y.bHasTask || jx != jy || !(x.task == y.task) ||
        x.bErrors != y.bErrors) {
      out << "node " << x.szName << ": state " << int(x.bState) << "/" << int(y.bState) << ", job " << jx
          << "/" << jy << ", task " << x.task.wProcess << ":" << x.task.lIndex << "/" << y.task.wProcess
          << ":" << y.task.lIndex;
      return out.str();
    }
  }
  for (std::size_t j = 0; j < static_cast<std::size_t>(a.jobs.lCount); ++j) {
    const Job& x = *a.job(j);
    const Job& y = *b.job(j);
    const auto name = std::string("job ") + x.szName + ": ";
    if (x.State != y.State || x.bRemove != y.bRemove || x.lErrors() != y.lErrors() ||
        x.nActiveTasks() != y.nActiveTasks() || x.minVM != y.minVM) {
      out << name << "state " << int(x.State) << "/" << int(y.State) << ", errors " << x.lErrors() << "/"
          << y.lErrors() << ", active " << x.nActiveTasks() << "/" << y.nActiveTasks();
      return out.str();
    }
    for (int row = 0; row < kCountRows; ++row) {
      if (x.Counts()[row].lDone != y.Counts()[row].lDone || x.Counts()[row].lErrored != y.Counts()[row].lErrored) {
        return name + "counts of row " + std::to_string(row);
      }
    }
    for (std::uint16_t p = 0; p < x.wProcesses; ++p) {
      // The index range and output count come from the first farm only, which relies on both being
      // built from the same description.
      const Job::sProcInfo& px = x.pProcs[p];
      for (std::uint32_t i = px.minIndex; i <= px.maxIndex; ++i) {
        if (x._taskState(p, i) != y._taskState(p, i)) {
          out << name << "task " << p << ":" << i << " " << int(x._taskState(p, i)) << "/"
              << int(y._taskState(p, i));
          return out.str();
        }
        for (std::uint16_t o = 1; o <= px.out; ++o) {
          if (x._outputState(p, o, i) != y._outputState(p, o, i)) {
            out << name << "output " << o << " of task " << p << ":" << i;
            return out.str();
          }
        }
        // Leaving before the increment keeps a maxIndex of 0xFFFFFFFF from wrapping i to 0 and
        // looping forever.
        if (i == px.maxIndex) break;
      }
    }
  }
  return {};
}

}  // namespace schedtest
