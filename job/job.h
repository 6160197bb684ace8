#pragma once
// One submitted render job: its name, submitter, state, goal, counts and its
// task graph in memory. For every process of the job file and every index of
// that process the job holds the task's state, the state of each of its
// outputs and its resolved inputs, in flat arrays indexed by
// (index - minIndex).
//
// A loaded job's graph is sound: every valid input names a task that exists,
// the inputs form no cycle, and the goal is a finite walk over existing tasks
// of an existing process. Every walk over the graph is iterative, so a deep
// chain of inputs cannot exhaust the stack.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/list.h"
#include "job/jobfile.h"
#include "job/jobstate.h"
#include "job/outputdirectory.h"
#include "job/statejournal.h"
#include "job/task.h"
#include "log/joblog.h"

class Node;

class Job : public cDListItem {
 public:
  // One process of the job's graph; it owns its four arrays.
  struct sProcInfo {
    char reqNode[9] = {};  // required node in upper case, or empty
    std::uint32_t minIndex = 0;
    std::uint32_t maxIndex = 0;
    std::uint32_t nTasks = 0;  // tasks of this process the goal needs
    std::uint32_t type = 0;    // task type
    std::uint32_t ins = 0;     // inputs per index
    std::uint16_t out = 0;     // outputs per index
    std::unique_ptr<_TaskState[]> pTaskState;      // one per index
    std::unique_ptr<std::uint16_t[]> pVisited;     // walk marks, one per index
    std::unique_ptr<_OutputState[]> pOutputState;  // max(out, 1) per index
    std::unique_ptr<VL_Input[]> pInputs;           // ins per index; one when ins is 0

    // The number of indexes, maxIndex - minIndex + 1.
    std::uint32_t Count() const { return maxIndex - minIndex + 1; }
    bool Has(std::uint32_t index) const { return index >= minIndex && index <= maxIndex; }
  };

  // One row of the count table.
  struct sCount {
    std::uint32_t lTotal = 0;    // tasks the goal needs
    std::uint32_t lDone = 0;     // tasks done
    std::uint32_t lErrored = 0;  // tasks errored and not requeued
  };

  // A new job in state jsUnknown named `name` (cut to 8 characters).
  explicit Job(const char* name);
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() override;

  // The job's serial number, never 0 and never given to another job of this
  // run, so that a job made where a removed one was is still told apart.
  std::uint64_t Serial() const { return serial_; }

  // Loads the job file, checks its graph, creates the process and output
  // directories, counts the tasks and creates the event log. 0 on success,
  // -1 on failure (reported here, once).
  int LoadJobRec();
  // The job file's path: shared directory + name + "/" + name + ".JOB", as
  // JobPath finds it (a path to name, not to use: a link in it is refused
  // where the file is read).
  std::string JobFilePath() const;
  // The job's directory: shared directory + name (no trailing separator), as
  // JobPath finds it.
  std::string JobDirectory() const;
  // Deletes the job directory with everything in it; links inside it are
  // removed as links, never followed.
  void DeleteJobFiles();

  // A task's time on a node, and the operator's commands on the job.
  // Hands `task` to `node`; on success the task is assigned and under way,
  // and the job processing. A failure (reported by the node) changes nothing.
  void AssignTask(Node* node, Task& task);
  // The node `node` completed `task` (TaskDone with 0) in `cpuSeconds` of
  // CPU time, which the job adds up; the task is no longer under way, and
  // the node's errors in a row on this job start again from 0.
  void TaskCompleted(Task& task, std::uint32_t cpuSeconds, const char* node = "");
  // The node `node` gave `task` back with `code`: 2 (it can't do the task),
  // 7 and 24 queue it again; an error a retry may mend (IsRetriedError)
  // queues it again while the task has failed no more than WinApp::wRetries
  // times since it was last queued, else it errors it, as does any other
  // code (TaskDone). Such an error counts for the node, which is barred from
  // the job once its errors in a row reach WinApp::wNodeFailLimit (reported
  // once, 308). The task is no longer under way.
  void TaskGivenBack(Task& task, unsigned short code, const char* node = "");
  // Whether the node with name key `nodeKey` (FoldedNameKey) is barred from
  // the job's tasks; until the operator requeues the job's errors.
  bool NodeBarred(std::uint64_t nodeKey) const;
  // The number of nodes barred from the job.
  std::size_t BarredNodes() const { return barredNodes_.size(); }
  // Whether the node with name key `nodeKey` has errored `task` since the
  // task was last queued: a retry is offered to another node first.
  bool ErroredOn(const Task& task, std::uint64_t nodeKey) const;
  // Whether some waiting task has errored on a node (ErroredOn can be true).
  bool HasRetries() const { return !retries_.empty(); }
  // The failures of `task` that its retries count, 0 when it has none.
  std::uint16_t Failures(const Task& task) const;
  // Raises the memory a Render node needs to `mb` MB when that is more.
  void RaiseMinVM(std::uint16_t mb);
  // "Stop Job": no more tasks are handed out; tasks under way run to their end.
  void Stop();
  // "Restart Job": processing when tasks are under way, else waiting.
  void Restart();
  // "Delete Job": the job is removed once no task of it is under way.
  void MarkForRemoval();

  // Replay of the event log after a restart of the master. BeginReplay
  // counts the CPU time from 0 again; ReplayResult takes the result a record
  // gives for `task` as if the task were assigned (the outputs it frees are
  // left for _freeUnneeded once the whole log is read) and adds the
  // `cpuSeconds` it took.
  void BeginReplay();
  void ReplayResult(const Task& task, unsigned short result, std::uint32_t cpuSeconds);
  // Replays the end of `task`, whose last record is an error `code` of the
  // node `node` after `failures` errors a retry may mend in a row (this one
  // included): queued again as TaskGivenBack would have, else errored.
  void ReplayError(const Task& task, unsigned short code, std::uint16_t failures, const char* node);
  // Restores the retry count of a waiting or assigned `task` that has
  // failed `failures` times since it was last queued, last on `node`.
  void ReplayFailures(const Task& task, std::uint16_t failures, const char* node);

  // Completion and requeue.
  // Takes a node's result for an assigned task: 0 done, 7 and 24 back to
  // waiting, any other code errored. A task that is not assigned is ignored.
  // A task done frees the outputs that no remaining task needs.
  void TaskDone(Task& task, unsigned short result);
  // For an assigned task whose node found no frame: the inputs the master
  // counts as written whose files are gone. Each is marked missing and its
  // producer, if done, goes back to waiting (reported, 301), so the task
  // can wait for it instead of failing. Returns how many were gone; 0 when
  // the node's report is not explained by a lost input. An output found lost
  // kLostOutputRequeues times (its producer's node reports it done without
  // writing it) is not made again: reported (302), the node's error stands.
  int RequeueLostInputs(const Task& task);
  static constexpr std::uint16_t kLostOutputRequeues = 3;
  // Number of goal tasks done, and of goal tasks that count as errored.
  std::uint32_t subGoalsDone() const { return lGoalsDone; }
  std::uint32_t subGoalErrors();
  // Puts every errored task the goal needs back to waiting and lifts the
  // bar on the nodes barred from the job.
  void RequeueErrors();

  // Descriptions (the status columns, the status line, the formatted log).
  // The room of the status window's text buffers.
  static constexpr std::size_t kTextBuffer = 200;
  // 0 "RecFr" (several Render tasks), 1 "Movie" (the goal is Net-to-Movie),
  // 2 "HiRes" (one Render task), 3 "Dsk2V" (no Render task).
  char GetJobType() const;
  // Frame figures of the Render row, else of the Disk-to-Net row when the
  // job has no Render task, else 0.
  unsigned long GetFramesQueued() const;
  unsigned long GetFramesRendered() const;
  unsigned long GetPercentDone() const;
  // The description of the process's type ("Render", ..., "****").
  const char* GetTaskDescription(unsigned short process) const;
  // The task list ("30 Render tasks, 1 Net-to-Movie task"), the status line
  // and the submitter line, written into `buf` (room for `size` characters,
  // the terminating zero included) and returned. A text too long for its
  // buffer drops whole tasks from its end and says so with ", ...".
  char* GetTaskList(char* buf, std::size_t size = kTextBuffer) const;
  char* GetStatusMessage(char* buf, std::size_t size = kTextBuffer) const;
  char* GetSubmittedByMessage(char* buf, std::size_t size = kTextBuffer) const;
  // The same texts, whole.
  std::string TaskList() const;
  std::string SubmittedByMessage() const;
  // Writes the formatted log showing the events `filter` (' ' all, 'E' the
  // errors) and hands it to the shell's editor.
  void ShowLog(char filter);

  // The number of goal tasks, and goal index n (0 <= n < that number).
  std::uint32_t _goalCount() const { return (lGoalLast - lGoalFirst) / lGoalStep + 1; }
  std::uint32_t _goalIndex(std::uint32_t n) const { return lGoalFirst + n * lGoalStep; }

  // Task graph accessors. Every access outside the graph is harmless.
  _TaskState _taskState(std::uint16_t process, std::uint32_t index) const;
  void _taskState(std::uint16_t process, std::uint32_t index, _TaskState state);
  _OutputState _outputState(std::uint16_t process, std::uint16_t output, std::uint32_t index) const;
  void _outputState(std::uint16_t process, std::uint16_t output, std::uint32_t index,
                    _OutputState state);
  VL_Input _input(std::uint16_t process, std::uint32_t input, std::uint32_t index) const;
  void _input(std::uint16_t process, std::uint32_t input, std::uint32_t index, const VL_Input& in);
  // The process record, or null when it does not exist.
  const sProcInfo* _proc(std::uint16_t process) const;
  // Every change of a task's or an output's state, for the scheduler.
  const cStateJournal& Journal() const { return journal_; }
  // Whether Consumers knows the consumers (not after an input was changed).
  bool ConsumersKnown() const { return !vConsumerStart.empty(); }
  // The consumers of an existing task, once per input that takes one of its
  // outputs, when ConsumersKnown().
  std::span<const Task> Consumers(std::uint16_t process, std::uint32_t index) const;

  // Walk marks. _markAllAsUnvisited starts a new walk in constant time.
  void _markAllAsUnvisited();
  void _markAsVisited(std::uint16_t process, std::uint32_t index);
  int _hasBeenVisited(std::uint16_t process, std::uint32_t index) const;

  // Counts, kept by the job alone: read them here.
  void _initTaskCounts();
  using CountTable = sCount[kCountRows];
  // The count table, a row per count row of the task types.
  const CountTable& Counts() const { return counts_; }
  // Errored tasks of all types.
  std::uint32_t lErrors() const { return errors_; }
  // CPU seconds of completed tasks.
  std::uint32_t lCpuTime() const { return cpuTime_; }
  // Tasks under way on nodes.
  std::uint16_t nActiveTasks() const { return activeTasks_; }

  // Whether a task counts as errored: it is errored itself, or it has at
  // least one valid input and every valid input's producer counts as errored.
  int _errored(std::uint16_t process, std::uint32_t index);
  // Whether a goal task that is not done still needs `out`, directly or
  // through producers that are not done.
  int _willUse(const VL_Output& out);
  // The same, starting from the one task (process, index).
  int _willUse(std::uint16_t process, std::uint32_t index, const VL_Output& out);
  // Deletes the files of the available outputs among `outputs` and marks
  // them missing, listing each output directory once for all its outputs.
  void _delete(const std::vector<VL_Output>& outputs);
  // Frees, with one _delete, what the done tasks among `tasks` leave
  // unneeded: their inputs and their own outputs that no goal task still
  // needs.
  void _freeUnneeded(const std::vector<Task>& tasks);
  // Puts a done task back to waiting, its type's done count lowered: its
  // output is gone and a task still needs it (reported, 301).
  void _requeueDone(std::uint16_t process, std::uint32_t index);
  // Requeues the errored tasks that (process, index) needs, itself included.
  void _requeueErrors(std::uint16_t process, std::uint32_t index);

  cJobLog Log;                    // the event log writer
  JobState State = jsUnknown;
  std::uint16_t wProcesses = 0;
  std::uint16_t wGoalProcess = 0;
  std::uint32_t lGoalFirst = 0;
  std::uint32_t lGoalLast = 0;
  std::uint32_t lGoalStep = 1;
  std::int16_t bChanged = 1;      // the status row must be redrawn
  std::int16_t bNew = 1;          // not yet in the status window
  std::int16_t bRemove = 0;       // to be removed
  char szName[9] = {};
  char szSubmitter[9] = {};
  std::unique_ptr<sProcInfo[]> pProcs;  // wProcesses records; null until loaded
  std::uint16_t minVM = 0;        // MB of virtual memory a Render node needs

 private:
  // TaskDone without the freeing: the task's and the job's states and
  // counts. 1 when the result was taken (the task was assigned), else 0.
  int _taskResult(const Task& task, unsigned short result);
  // The done count of the type's row, raised by n or lowered by one.
  void _addTaskDoneCount(std::uint32_t type, std::uint32_t n);
  void _subtractTaskDoneCount(std::uint32_t type);
  // The errored count of the type's row and lErrors, raised by n or lowered
  // by one.
  void _addTaskErrored(std::uint32_t type, std::uint32_t n);
  void _subtractTaskErrored(std::uint32_t type);
  // Sets State, with bChanged when it changes.
  void _setState(JobState state);
  // The result TaskDone takes for an error `code` of the node `node` on
  // `task`, after counting it for the retries: 7 while the task may be
  // retried, else `code`.
  unsigned short _retryResult(const Task& task, unsigned short code, const char* node);
  // Counts an error (or, with `failed` false, a success) of the node `node`
  // against its errors in a row on this job.
  void _countForNode(const char* node, bool failed);

  // The process record of an existing task, or null.
  sProcInfo* _task(std::uint16_t process, std::uint32_t index) const;
  // The file of each of `outputs` in its output directory (the first whose
  // name before its first dot is the index's base name), the name empty
  // where there is none, no directory where it is refused (a link; reported,
  // 268); one search per output directory, of the directory as it is now
  // when `now`, else perhaps of the cycle's earlier listing of it.
  std::vector<OutputFile> _outputFiles(const std::vector<VL_Output>& outputs, bool now) const;
  // Whether (process, index) is one of the goal tasks.
  bool _isGoalTask(std::uint16_t process, std::uint32_t index) const;
  // The loading steps after the file is open and its header valid.
  int _loadGoal(const VL_JobFile& file);
  int _loadProcesses(const VL_JobFile& file, const std::string& path);
  int _checkGraph(const std::string& path);
  // A process that takes inputs from another.
  struct ProcessLink {
    std::uint16_t producer;
    std::uint16_t consumer;
  };
  // The rank of each process in an order where every process comes after
  // the processes it takes inputs from; empty when there is no such order.
  std::vector<std::uint16_t> _rankProcesses(const std::vector<ProcessLink>& links) const;
  // 1 when the inputs form a cycle; every valid input names an existing task.
  int _hasCycle();
  int _createDirectories();
  // The value a walk stored for a task: 0 when not visited in this walk.
  unsigned _mark(std::uint16_t process, std::uint32_t index) const;
  void _mark(std::uint16_t process, std::uint32_t index, unsigned value);
  // _initTaskCounts: zeroes the counts and starts a walk; counts in one sweep
  // over the processes in the order of vProcessRank (0 when an input of a
  // needed task names a task the sweep has passed); counts by a walk from the
  // goal tasks.
  void _clearTaskCounts();
  int _countInOrder();
  void _countByWalk();
  // _errored within the current walk, reusing what it already found.
  int _erroredInWalk(std::uint16_t process, std::uint32_t index);
  // Marks a task visited in the current walk; 1 when it was not visited
  // before and is not done, so a walk for what it still needs goes on through it.
  int _visitPending(const Task& task);
  // _willUse from `root` within the current walk.
  int _willUseInWalk(std::uint16_t process, std::uint32_t index, const VL_Output& out);
  // _requeueErrors within the current walk, skipping what it already requeued.
  void _requeueInWalk(std::uint16_t process, std::uint32_t index);

  // The consumers of every task (the tasks with an input it produces), so
  // that _willUse looks up from an output's consumers instead of down from
  // every goal task. Built at load; dropped when an input is changed, and
  // _willUse then walks down from the goal tasks.
  int _buildConsumers();
  std::uint64_t _taskNumber(std::uint16_t process, std::uint32_t index) const;
  std::vector<std::uint64_t> vTaskBase;        // number of each process's first task
  std::vector<std::uint32_t> vConsumerStart;   // per task number, into vConsumers (< 2^25)
  std::vector<Task> vConsumers;
  // The process ranks _rankProcesses found at load, or empty; _countInOrder
  // sweeps the tasks in this order.
  std::vector<std::uint16_t> vProcessRank;
  cStateJournal journal_;

  // What the retries know of a task that errored on its nodes: how often
  // since it was last queued, and on which nodes (their name keys).
  struct sRetry {
    std::uint16_t failures = 0;
    std::vector<std::uint64_t> nodes;
  };
  std::unordered_map<std::uint64_t, sRetry> retries_;           // by RetryKey
  std::unordered_map<std::uint64_t, std::uint16_t> nodeErrors_;  // errors in a row, by node key
  std::vector<std::uint64_t> barredNodes_;                       // node keys
  std::unordered_map<std::uint64_t, std::uint16_t> lostOutputs_;  // by _taskNumber: its output found lost

  CountTable counts_ = {};
  std::uint32_t errors_ = 0;       // errored tasks of all types
  std::uint32_t cpuTime_ = 0;      // CPU seconds of completed tasks
  std::uint16_t activeTasks_ = 0;  // tasks under way on nodes
  std::uint32_t lGoalsDone = 0;  // goal tasks in tsDone
  std::uint16_t wWalk = 1;       // the current walk's stamp (1 to kMaxWalk)

  static inline std::uint64_t lastSerial_ = 0;  // the serial of the newest job
  const std::uint64_t serial_ = ++lastSerial_;
};
