// The job's graph walks against the recursive walks along every path, on
// random acyclic graphs in random task states.
#include <gtest/gtest.h>

#include <random>

#include "tests/job/jobfixture.h"

namespace jobtest {
namespace {

// _willUse(process, index, out) walked along every path.
int OracleWillUse(Job& job, std::uint16_t p, std::uint32_t i, const VL_Output& out) {
  // A done task needs none of its inputs any more, so the walk stops here and whatever lies behind
  // it counts only if another path reaches it.
  if (job._taskState(p, i) == tsDone) return 0;
  for (std::uint32_t k = 0; k < job.pProcs[p].ins; ++k) {
    const VL_Input in = job._input(p, k, i);
    // The match takes in the output number, while the recursion below follows the producing task
    // whichever of its outputs is consumed.
    if (in.bValid && VL_Output(in) == out) return 1;
    // The recursion ends because RandomJob draws producers from earlier processes only, so the
    // process number falls with each step.
    if (in.bValid && OracleWillUse(job, in.wProcess, in.lIndex, out)) return 1;
  }
  return 0;
}

// Only inputs are compared, so an output of a goal task does not count as used just because the
// task is a goal.
int OracleWillUse(Job& job, const VL_Output& out) {
  for (std::uint32_t n = 0; n < job._goalCount(); ++n) {
    if (OracleWillUse(job, job.wGoalProcess, job._goalIndex(n), out)) return 1;
  }
  return 0;
}

// A task counts as errored if its own state says so, or if it has at least one valid input and the
// producers of all its valid inputs count as errored. Without a valid input, flag stays 0.
int OracleErrored(Job& job, std::uint16_t p, std::uint32_t i) {
  if (job._taskState(p, i) == tsErrored) return 1;
  int flag = 0;
  for (std::uint32_t k = 0; k < job.pProcs[p].ins; ++k) {
    const VL_Input in = job._input(p, k, i);
    if (!in.bValid) continue;
    if (!OracleErrored(job, in.wProcess, in.lIndex)) return 0;
    flag = 1;
  }
  return flag;
}

// A random graph: each process consumes outputs of earlier processes through
// index tables; the goal is a stepped range of the last process.
JobSpec RandomJob(std::mt19937& rng) {
  const auto pick = [&rng](std::uint32_t lo, std::uint32_t hi) {
    return std::uniform_int_distribution<std::uint32_t>(lo, hi)(rng);
  };
  JobSpec spec;
  const std::uint32_t processes = pick(1, 4);
  for (std::uint32_t p = 0; p < processes; ++p) {
    ProcessSpec proc = Proc(pick(0, 3), 0, static_cast<std::uint16_t>(pick(0, 2)));
    proc.last = proc.first + pick(0, 5);
    // Process 0 gets no inputs, which also keeps p - 1 below from wrapping.
    for (std::uint32_t k = 0, inputs = p ? pick(0, 3) : 0; k < inputs; ++k) {
      const std::uint16_t q = static_cast<std::uint16_t>(pick(0, p - 1));
      const ProcessSpec& producer = spec.processes[q];
      std::vector<std::uint32_t> table;
      for (std::uint32_t i = proc.first; i <= proc.last; ++i) {
        // About one entry in five names no producer. The others stay inside the producer's range,
        // so the walks meet only tasks that exist.
        table.push_back(pick(0, 4) == 0 ? kNoProducerIndex : pick(producer.first, producer.last));
      }
      proc.inputs.push_back(IndexTable(q, static_cast<std::uint16_t>(pick(0, producer.outputs)),
                                       proc.first, table));
    }
    spec.processes.push_back(proc);
  }
  const ProcessSpec& goal = spec.processes.back();
  spec.goalProcess = static_cast<std::uint16_t>(processes - 1);
  spec.goalFirst = goal.first + pick(0, 1);
  spec.goalLast = goal.last;
  spec.goalStep = pick(1, 3);
  // For a process with a single task, say 2..2, the draw above can give a first goal of 3, past
  // the last, so it goes back to 2.
  if (spec.goalFirst > spec.goalLast) spec.goalFirst = goal.first;
  return spec;
}

class WalksOracleTest : public JobFixture {};

TEST_F(WalksOracleTest, WalksAnswerAsTheWalksAlongEveryPath) {
  std::mt19937 rng(20240601);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    auto job = Load(RandomJob(rng));
    ASSERT_NE(job->pProcs, nullptr);
    for (std::uint16_t p = 0; p < job->wProcesses; ++p) {
      for (std::uint32_t i = job->pProcs[p].minIndex; i <= job->pProcs[p].maxIndex; ++i) {
        // States are drawn without regard to the inputs, so a done task may well depend on an
        // errored one.
        job->_taskState(p, i, static_cast<_TaskState>(rng() % 4));
      }
    }
    // Storing an input (even the same one) makes _willUse walk down from the
    // goal tasks; both ways must answer alike.
    for (std::uint16_t p = 0; round % 2 && p < job->wProcesses; ++p) {
      const std::uint32_t first = job->pProcs[p].minIndex;
      // Processes without inputs are skipped because they have no input 0 to store back.
      if (job->pProcs[p].ins) job->_input(p, 0, first, job->_input(p, 0, first));
    }
    std::uint32_t goalErrors = 0, goalsDone = 0;
    for (std::uint32_t n = 0; n < job->_goalCount(); ++n) {
      goalErrors += OracleErrored(*job, job->wGoalProcess, job->_goalIndex(n));
      goalsDone += job->_taskState(job->wGoalProcess, job->_goalIndex(n)) == tsDone;
    }
    EXPECT_EQ(job->subGoalErrors(), goalErrors);
    EXPECT_EQ(job->subGoalsDone(), goalsDone);
    for (std::uint16_t p = 0; p < job->wProcesses; ++p) {
      for (std::uint32_t i = job->pProcs[p].minIndex; i <= job->pProcs[p].maxIndex; ++i) {
        EXPECT_EQ(job->_errored(p, i), OracleErrored(*job, p, i));
        // The loop runs to one past out, so an output number beyond the process's count is asked
        // about too.
        for (std::uint16_t o = 0; o <= job->pProcs[p].out + 1; ++o) {
          const VL_Output out{p, i, o};
          EXPECT_EQ(job->_willUse(out), OracleWillUse(*job, out)) << p << " " << i << " " << o;
          EXPECT_EQ(job->_willUse(job->wGoalProcess, job->lGoalLast, out),
                    OracleWillUse(*job, job->wGoalProcess, job->lGoalLast, out));
        }
      }
    }
  }
}

}  // namespace
}  // namespace jobtest
