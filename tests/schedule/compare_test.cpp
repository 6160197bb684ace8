// The scheduler against the literal search: random farms, each built twice,
// one copy scheduled by each, over many steps with the nodes' results fed
// back in the same way to both. After every step both copies must have given
// the same tasks to the same nodes and hold the same task, output and job
// states.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <functional>
#include <string>
#include <vector>

#include "job/schedule.h"
#include "tests/schedule/farm.h"
#include "tests/schedule/oracle.h"
#include "tests/support/globalsguard.h"
#include "tests/support/scoped.h"
#include "tests/support/tempdir.h"

namespace schedtest {
namespace {

class Random {
 public:
  explicit Random(unsigned seed) : gen_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Int(0, static_cast<int>(from.size()) - 1))];
  }

 private:
  std::mt19937 gen_;
};

const std::vector<std::string> kNodeNames = {"N1", "N2", "N3", "N4", "N5", "N6", "N7"};
// Render weighs most; 0x10001 is a Render task and 0x10100 a null task by
// their low 16 bits.
const std::vector<std::uint32_t> kTypes = {ttRender, ttRender, ttRender, ttRender, ttNetToDisk, ttNetToVtr,
                                           ttVtrToNet, ttDiskToNet, ttNetToMovie, ttNull, ttNull, ttNull,
                                           0, 5, 0x10001, 0x10100};

std::string SomeCase(Random& rng, std::string name) {
  if (rng.Chance(30)) std::transform(name.begin(), name.end(), name.begin(), ::tolower);
  return name;
}

jobwriter::JobSpec RandomJob(Random& rng) {
  jobwriter::JobSpec job;
  job.minVM = static_cast<std::uint16_t>(rng.Int(0, 48));
  const int processes = rng.Int(1, 4);
  for (int p = 0; p < processes; ++p) {
    const auto first = static_cast<std::uint32_t>(rng.Int(0, 3));
    const auto last = first + static_cast<std::uint32_t>(rng.Int(0, 5));
    std::string reqNode;
    if (rng.Chance(15)) reqNode = rng.Chance(85) ? SomeCase(rng, rng.Pick(kNodeNames)) : "NOBODY";
    jobwriter::ProcessSpec proc =
        Process(first, last, rng.Pick(kTypes), {}, reqNode, static_cast<std::uint16_t>(rng.Int(0, 2)));
    // Inputs come from earlier processes only, so the graph has no cycle;
    // random producer indexes share producers between consumers.
    const int inputs = p == 0 ? 0 : rng.Int(0, 3);
    for (int k = 0; k < inputs; ++k) {
      const auto q = static_cast<std::uint16_t>(rng.Int(0, p - 1));
      const jobwriter::ProcessSpec& producer = job.processes[q];
      const int r = rng.Int(0, 99);
      // Mostly a real output; sometimes the task itself (0), always for a producer without outputs.
      const auto output = static_cast<std::uint16_t>(r < 12 || producer.outputs == 0 ? 0 : rng.Int(1, producer.outputs));
      std::vector<std::uint32_t> table;
      for (std::uint32_t i = first; i <= last; ++i) {
        table.push_back(rng.Chance(10) ? kNoProducerIndex
                                       : static_cast<std::uint32_t>(rng.Int(static_cast<int>(producer.first),
                                                                            static_cast<int>(producer.last))));
      }
      proc.inputs.push_back(jobwriter::IndexTable(q, output, first, table));
    }
    job.processes.push_back(proc);
  }
  job.goalProcess = static_cast<std::uint16_t>(rng.Chance(70) ? processes - 1 : rng.Int(0, processes - 1));
  const jobwriter::ProcessSpec& goal = job.processes[job.goalProcess];
  job.goalStep = static_cast<std::uint32_t>(rng.Int(1, 2));
  job.goalFirst = goal.first;
  job.goalLast = goal.first + (goal.last - goal.first) / job.goalStep * job.goalStep;
  return job;
}

// With `declaring`, some nodes also declare their capabilities.
FarmSpec RandomFarm(Random& rng, bool declaring = false) {
  FarmSpec farm;
  const int jobs = rng.Int(1, 4);
  for (int j = 0; j < jobs; ++j) {
    JobEntry entry{"J" + std::to_string(j), RandomJob(rng)};
    if (rng.Chance(8)) entry.state = jsStopped;
    entry.remove = rng.Chance(4);
    // Mixed task states: some done (with their outputs there or gone),
    // errored, or under way on no node of this farm.
    for (std::uint16_t p = 0; p < entry.spec.processes.size(); ++p) {
      const jobwriter::ProcessSpec& proc = entry.spec.processes[p];
      for (std::uint32_t i = proc.first; i <= proc.last; ++i) {
        if (!rng.Chance(25)) continue;
        const int r = rng.Int(0, 99);
        const _TaskState state = r < 70 ? tsDone : r < 85 ? tsErrored : tsAssigned;
        farm.states.push_back({static_cast<std::size_t>(j), p, i, 0, state});
        for (std::uint16_t o = 1; state == tsDone && o <= proc.outputs; ++o) {
          farm.states.push_back({static_cast<std::size_t>(j), p, i, o,
                                 static_cast<std::uint8_t>(rng.Chance(75) ? osAvailable : osMissing)});
        }
      }
    }
    farm.jobs.push_back(entry);
  }
  std::vector<std::string> names = kNodeNames;
  std::shuffle(names.begin(), names.end(), std::mt19937(static_cast<unsigned>(rng.Int(0, 1 << 30))));
  const int nodes = rng.Int(1, 7);
  for (int n = 0; n < nodes; ++n) {
    NodeSpec node;
    node.name = SomeCase(rng, names[static_cast<std::size_t>(n)]);
    node.rating = static_cast<std::uint16_t>(rng.Int(100, 1000));
    node.caps = static_cast<std::uint32_t>(rng.Chance(75) ? 1 : 0) | (rng.Chance(50) ? 6u : 0u);
    if (declaring && rng.Chance(60))
      node.caps |= capDeclares | (rng.Chance(50) ? capStores : 0u) | (rng.Chance(50) ? capRecords : 0u);
    node.ram = static_cast<std::uint16_t>(rng.Int(1, 40));
    node.virtMem = static_cast<std::uint16_t>(rng.Int(4, 64));
    node.state = rng.Chance(85) ? ACTIVE : INACTIVE;
    farm.nodes.push_back(node);
  }
  std::stable_sort(farm.nodes.begin(), farm.nodes.end(),
                   [](const NodeSpec& a, const NodeSpec& b) { return a.rating > b.rating; });
  return farm;
}

// What happens on the farm between two steps, drawn once and done to both
// copies: nodes finish or give back their tasks, come and go, and now and
// then an output file vanishes or the operator requeues a job's errors.
struct Events {
  std::vector<int> nodeRolls;
  int vanishJob = -1, vanishRoll = 0, requeueJob = -1;
};

Events DrawEvents(Random& rng, const FarmSpec& spec) {
  Events events;
  for (std::size_t n = 0; n < spec.nodes.size(); ++n) events.nodeRolls.push_back(rng.Int(0, 99));
  if (rng.Chance(30)) events.vanishJob = rng.Int(0, static_cast<int>(spec.jobs.size()) - 1);
  events.vanishRoll = rng.Int(0, 1 << 20);
  if (rng.Chance(5)) events.requeueJob = rng.Int(0, static_cast<int>(spec.jobs.size()) - 1);
  return events;
}

// With `failing`, nodes also fail tasks as a broken renderer does (28) and
// give back what they can't do (2).
void Apply(Farm& farm, const Events& events, bool failing = false) {
  farm.Enter();
  farm.TakePackets();
  for (std::size_t n = 0; n < events.nodeRolls.size(); ++n) {
    Node& node = *farm.node(n);
    const int roll = events.nodeRolls[n];
    if (node.bState == PROCESSING) {
      if (roll < 50) {
        node.TaskComplete(static_cast<unsigned long>(roll));
      } else if (roll < 72) {
        if (failing) node.AbortTask(roll < 55 ? 7 : roll < 60 ? 24 : roll < 66 ? 28 : roll < 69 ? 2 : 12);
        else node.AbortTask(roll < 60 ? 7 : roll < 65 ? 24 : 12);
      } else {
        continue;  // still rendering
      }
      node.bState = ACTIVE;
    } else if (node.bState == INACTIVE && roll < 20) {
      node.bState = ACTIVE;
    } else if (node.bState == ACTIVE && roll < 5) {
      node.bState = INACTIVE;
    }
  }
  if (events.vanishJob >= 0) {
    Job& job = *farm.job(static_cast<std::size_t>(events.vanishJob));
    const auto p = static_cast<std::uint16_t>(events.vanishRoll % job.wProcesses);
    const Job::sProcInfo& proc = job.pProcs[p];
    const std::uint32_t i = proc.minIndex + static_cast<std::uint32_t>(events.vanishRoll) % proc.Count();
    for (std::uint16_t o = 1; o <= proc.out; ++o) job._outputState(p, o, i, osMissing);
  }
  if (events.requeueJob >= 0) farm.job(static_cast<std::size_t>(events.requeueJob))->RequeueErrors();
}

// Thousands of farms in eight shards, so that they can run side by side.
constexpr unsigned kShards = 8;
constexpr unsigned kFarmsPerShard = 300;

class CompareTest : public ::testing::TestWithParam<unsigned> {
 protected:
  testing_support::ScopedShell shell;
  testing_support::ScopedFakeClock clock;
};

// What the compared farms did over their steps: tasks handed out, and steps
// after which the search asked for the next cycle's step.
struct Compared {
  int handedOut = 0;
  int nullSteps = 0;
};

// Runs `steps` scheduling steps on two copies of `spec`, the literal search
// on one and the scheduler on the other, with the settings `draw` takes from
// the random numbers each step; after every step the farms must be alike.
// `operations` also draws the events of retries, bars and code 2.
void CompareSteps(Random& rng, const FarmSpec& spec, int steps, bool operations,
                  const std::function<ScheduleSettings(Random&)>& draw, Compared& compared) {
  testing_support::TempDir dirLiteral, dirFast;
  Farm literal(dirLiteral.Dir(), spec);
  Farm fast(dirFast.Dir(), spec);
  Scheduler scheduler;
  ASSERT_TRUE(literal.ok() && fast.ok()) << literal.error << fast.error;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const ScheduleSettings settings = draw(rng);
    literal.Enter();
    const int literalNext = oracle::ScheduleTasks(literal.jobs, literal.nodes, settings);
    fast.Enter();
    const int fastNext = scheduler.ScheduleTasks(fast.jobs, fast.nodes, settings);
    ASSERT_EQ(Difference(literal, fast), "");
    ASSERT_EQ(fastNext, literalNext);
    compared.nullSteps += fastNext;
    for (Node* node = fast.nodes.Head(); node; node = NodeContainer::Next(node)) {
      compared.handedOut += node->bState == PROCESSING;
    }
    const Events events = DrawEvents(rng, spec);
    Apply(literal, events, operations);
    Apply(fast, events, operations);
  }
}

TEST_P(CompareTest, SchedulerChoosesAndChangesWhatTheLiteralSearchDoes) {
  Compared compared;
  for (unsigned seed = GetParam() * kFarmsPerShard + 1; seed <= (GetParam() + 1) * kFarmsPerShard; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random rng(seed);
    const FarmSpec spec = RandomFarm(rng);
    const int steps = rng.Int(4, 12);
    CompareSteps(rng, spec, steps, false, [](Random& r) {
      ScheduleSettings settings;
      settings.bCanProcessJobs = r.Chance(92) ? 1 : 0;
      settings.bJobOrder = r.Chance(50) ? 1 : 0;
      return settings;
    }, compared);
    if (HasFatalFailure()) return;
  }
  // The farms must exercise what they are for: many tasks handed out, and
  // many steps in which the search completed null tasks.
  EXPECT_GT(compared.handedOut, 600);
  EXPECT_GT(compared.nullSteps, 100);
}

INSTANTIATE_TEST_SUITE_P(Farms, CompareTest, ::testing::Range(0u, kShards));

// The same with retries (a retry offered to another idle node first), nodes
// barred after errors in a row, nodes declaring what they can do and types
// given back with code 2.
class CompareOperationsTest : public CompareTest {
 protected:
  testing_support::GlobalsGuard globals;
};

TEST_P(CompareOperationsTest, SchedulerChoosesAndChangesWhatTheLiteralSearchDoes) {
  Compared compared;
  for (unsigned seed = GetParam() * kFarmsPerShard + 1; seed <= (GetParam() + 1) * kFarmsPerShard; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random rng(seed);
    WinApp::wRetries = static_cast<std::uint16_t>(rng.Int(0, 3));
    WinApp::wNodeFailLimit = static_cast<std::uint16_t>(rng.Int(0, 3));
    const FarmSpec spec = RandomFarm(rng, true);
    const int steps = rng.Int(4, 16);
    CompareSteps(rng, spec, steps, true, [](Random& r) {
      ScheduleSettings settings;
      settings.bJobOrder = r.Chance(50) ? 1 : 0;
      return settings;
    }, compared);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(compared.handedOut, 600);
}

INSTANTIATE_TEST_SUITE_P(Farms, CompareOperationsTest, ::testing::Range(0u, kShards));

}  // namespace
}  // namespace schedtest
