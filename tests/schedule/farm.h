#pragma once
// A render farm for scheduling tests and benchmarks, built from a plain
// description in one shared directory: jobs written as job files and loaded,
// task and output states set over them, and nodes with their NAME.IN files,
// ready to be sent tasks. Two farms built from one description are equal, so
// the scheduler and the literal search can each run on their own copy.
#include <cstdint>
#include <string>
#include <vector>

#include "job/jobcont.h"
#include "job/jobwriter.h"
#include "node/nodecont.h"

namespace schedtest {

struct NodeSpec {
  std::string name;
  std::uint16_t rating = 500;
  std::uint32_t caps = 1;  // bit 0: can render
  std::uint16_t ram = 16;
  std::uint16_t virtMem = 32;
  std::uint8_t state = ACTIVE;
};

// A state set on a loaded job: the task's state, or with output > 0 the
// output's state.
struct StateSpec {
  std::size_t job = 0;
  std::uint16_t process = 0;
  std::uint32_t index = 0;
  std::uint16_t output = 0;
  std::uint8_t state = 0;
};

struct JobEntry {
  std::string name;
  jobwriter::JobSpec spec;
  JobState state = jsWaiting;  // jsStopped, or jsWaiting with remove set, offer nothing
  bool remove = false;
};

struct FarmSpec {
  std::vector<JobEntry> jobs;
  std::vector<NodeSpec> nodes;  // in the container's order
  std::vector<StateSpec> states;
};

// A process of indexes first..last.
jobwriter::ProcessSpec Process(std::uint32_t first, std::uint32_t last, std::uint32_t type = ttRender,
                               std::vector<jobwriter::InputSpec> inputs = {}, std::string reqNode = {},
                               std::uint16_t outputs = 1);
// A job whose goal is every index of process `goal`.
jobwriter::JobSpec GoalJob(std::uint16_t goal, std::vector<jobwriter::ProcessSpec> processes,
                           std::uint16_t minVM = 0);

class Farm {
 public:
  // Builds the farm in `sharedDir` (ending in '/'), which becomes the shared
  // directory. False (with the reason in `error`) when a job does not load.
  Farm(std::string sharedDir, const FarmSpec& spec);
  // The shared directory in use when the farm was built is back (farms that
  // live at the same time go in the reverse order of their making).
  ~Farm();
  Farm(const Farm&) = delete;
  Farm& operator=(const Farm&) = delete;

  bool ok() const { return error.empty(); }
  // Makes this farm's directory the shared directory.
  void Enter() const;
  // Every node takes the packet waiting for it.
  void TakePackets() const;
  // Nodes and jobs by position.
  Node* node(std::size_t n) { return nodes.GetPtr(static_cast<long>(n)); }
  Job* job(std::size_t n) { return jobs.GetPtr(static_cast<long>(n)); }
  // The position of `job`, or -1.
  long JobIndex(const Job* job);

  std::string dir;
  JobContainer jobs;
  NodeContainer nodes;
  std::string error;

 private:
  std::string previousDrive_, previousDir_;
};

// The first difference between two farms (every node's state and task, every
// job's state, counts, task and output states), or empty when they are equal.
std::string Difference(Farm& a, Farm& b);

}  // namespace schedtest
