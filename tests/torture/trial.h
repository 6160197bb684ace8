#pragma once
// One trial of the crash torture: a farm in a fresh directory carrying one
// composite job while the master and the agents are killed and restarted at
// moments drawn from the trial's seed.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/childprocess.h"
#include "tests/torture/farmchecks.h"
#include "tests/torture/tortureoptions.h"

class Trial {
 public:
  Trial(const TortureOptions& options, std::uint64_t seed);
  Trial(const Trial&) = delete;
  Trial& operator=(const Trial&) = delete;
  // Stops every process still running and removes the directory (unless
  // asked to keep it).
  ~Trial();

  // Runs the farm until the job is done or the time-out, stops it and checks
  // what it left. True when every check passed; `faults` says what failed.
  bool Run();

  // The trial's figures on one line.
  std::string Figures() const;
  // What helps to find the cause of a failure: the job's events, the
  // master's last error lines, the last job list.
  std::string Diagnostics() const;

  std::vector<std::string> faults;

 private:
  struct AgentSpec {
    std::string name;
    unsigned rating, caps, frameMs;
  };
  using Clock = e2e::Clock;
  using Child = std::unique_ptr<e2e::ChildProcess>;

  bool Prepare();
  void StartMaster();
  void StartAgent(std::size_t i);
  bool Submit();
  // One round of the loop: a job-list sample, then any kill or restart due.
  void Step(Clock::time_point now);
  void SampleJobList();
  void KillOrRestartMaster(Clock::time_point now);
  void KillOrRestartAgent(Clock::time_point now);
  // Each kill falls due at a point of the job's progress (completion records
  // in its event log) drawn at the start, and not before its victim lived a
  // random while: so every kill asked for comes before the job's end, spread
  // over it, some in the middle of a restart.
  std::vector<unsigned> KillPoints(unsigned kills);
  // True when kill number `done` (of `points`) falls due: its point is
  // reached and its victim, started at `started`, lived until `next`.
  bool KillDue(Clock::time_point now, Clock::time_point next, Clock::time_point started,
               const std::vector<unsigned>& points, unsigned done) const;
  void CountCompletions();
  bool JobDone() const;
  // Agents first, while the master still listens, then the master.
  void StopFarm();
  void CheckOutcome();
  Clock::duration Between(unsigned minMs, unsigned maxMs);
  std::string FarmPath(const std::string& name) const { return root_ + "/farm/" + name; }
  std::string Net() const { return FarmPath("net"); }

  TortureOptions options_;
  std::uint64_t seed_;
  std::mt19937_64 random_;
  std::string root_;
  std::vector<AgentSpec> specs_;
  TreeSnapshot sentinelBefore_;

  Child master_;
  std::vector<Child> agents_;
  std::optional<Clock::time_point> masterRestart_, agentRestart_;
  Clock::time_point nextMasterKill_, nextAgentKill_, lastMasterStart_, lastAgentStart_;
  std::vector<unsigned> masterKillAt_, agentKillAt_;  // completions before each kill
  unsigned completions_ = 0;
  std::size_t downAgent_ = 0;
  unsigned masterStarts_ = 0, masterKills_ = 0, agentKills_ = 0, agentEnds_ = 0;

  bool listed_ = false;  // the job list has named the job
  unsigned samples_ = 0, badSamples_ = 0;
  unsigned storeLeftovers_ = 0;  // temporary files of deliveries cut short
  std::string firstBadSample_, lastSample_;
  double seconds_ = 0;
  bool passed_ = false;
};
