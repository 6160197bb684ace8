#pragma once
// One task as the agent carries it out, by the task type of its process:
// Render (the job's command or the built-in renderer), the transfers to and
// from the agent's store (Net-to-Disk, Disk-to-Net), the recorder (Net-to-VTR,
// VTR-to-Net) and Net-to-Movie. The task's inputs are read from the job file;
// outputs are staged in the agent's scratch directory (the built-in
// renderer's in memory) until the master allows the write into the job's
// output directories.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/vlnode/agentoptions.h"

// Where the work stands between its pieces. Check and Wait report the percent
// done to the master (now and then) and answer false when the work is to be
// abandoned: the agent is stopping or the master ended the session.
class WorkMonitor {
 public:
  virtual ~WorkMonitor() = default;
  virtual bool Check(int percent) = 0;
  // The same after waiting one poll interval.
  virtual bool Wait(int percent) = 0;
};

struct TaskOrder {
  std::string job;
  std::uint16_t process = 0;
  std::uint32_t frame = 0;
};

struct TaskOutcome {
  enum class Kind {
    Completed,   // done, nothing to write into the shared directory
    NeedsWrite,  // done; the outputs wait for the master's permission to write
    TaskError,   // `code` is a task error
    JobError,    // `code` is an error loading the job
    Abandoned,   // the monitor said stop
  };
  Kind kind = Kind::Completed;
  std::uint16_t code = 0;
  std::uint32_t cpuSeconds = 0;  // rounded
  std::uint16_t vmMB = 0;        // virtual memory the task needed
};

class TaskWork {
 public:
  // `stageDir`: the agent's scratch directory for staged outputs.
  TaskWork(const AgentOptions& options, std::string stageDir);

  TaskOutcome Run(const TaskOrder& order, WorkMonitor& monitor);
  // Writes the outputs staged by the last Run into the job's output
  // directories. Returns 0, or the write error's code.
  std::uint16_t WriteOutputs();

 private:
  TaskOutcome Load(const TaskOrder& order);
  TaskOutcome Render(WorkMonitor& monitor);
  TaskOutcome RenderBuiltin(WorkMonitor& monitor);
  TaskOutcome RunCommand(WorkMonitor& monitor);
  // Keeps the log of the task in its job directory: `command`, how it
  // `ended` and the tail of its `output`; a failure is only reported.
  void KeepTaskLog(const std::vector<std::string>& command, const std::string& ended,
                   const std::string& output) const;
  TaskOutcome Deliver(const std::string& root, std::uint16_t writeError, WorkMonitor& monitor);
  TaskOutcome Fetch(const std::string& root, WorkMonitor& monitor);
  TaskOutcome MakeMovie(WorkMonitor& monitor);
  TaskOutcome StagedOutputsReady();
  // The directory of output `output` in the stage, created when `create`.
  std::string StageOutputDir(unsigned output) const;
  std::string StageOutputBase(unsigned output) const;
  // Directory `slot` (from 1) of the job under a store root: the job's own
  // folder for slot 1, a numbered folder inside it for the others.
  std::string SlotDir(const std::string& root, unsigned slot) const;
  bool ResetStage();

  const AgentOptions& options_;
  std::string stage_;
  // The task being run.
  TaskOrder order_;
  std::string jobDir_;
  std::uint32_t type_ = 0;
  std::uint16_t outputs_ = 0;
  std::vector<std::string> inputs_;  // input k's file, empty when the task has no input k
  // The built-in renderer's frames (PPM), by output: staged in memory, not
  // in the stage, since a file made and deleted per task costs some file
  // systems (online discard, inode allocation) more than the frame itself.
  std::vector<std::string> builtFrames_;
  double busySeconds_ = 0;           // the built-in renderer's working time
};
