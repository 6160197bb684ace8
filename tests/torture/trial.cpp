#include "tests/torture/trial.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/torture/joblistsample.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const std::string kJob = "TORTURE";
const std::string kStore = "STORE";
// The job list is looked at this often.
constexpr milliseconds kSampleEvery(20);
// A master lives from one tick to this long before its kill falls due; an
// agent from 100 ms to kAgentKillGapMaxMs.
constexpr unsigned kKillGapMaxMs = 300;
constexpr unsigned kAgentKillGapMaxMs = 600;

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// Runs the trial with the working directory `dir`, so that anything a
// program writes through a relative path shows in it.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& dir) : before_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedWorkingDirectory() { fs::current_path(before_); }

 private:
  fs::path before_;
};

}  // namespace

Trial::Trial(const TortureOptions& options, std::uint64_t seed)
    : options_(options),
      seed_(seed),
      random_(seed),
      // Five renderers of different speed and one storing agent that
      // renders nothing and takes every delivery.
      specs_{{"FAST", 700, 1, 5},   {"QUICK", 500, 1, 10}, {"MEDIUM", 350, 1, 15},
             {"SLOW", 200, 1, 25},  {"SLOWEST", 100, 1, 40}, {kStore, 100, 0, 0}} {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-torture-XXXXXX";
  if (mkdtemp(pattern.data())) root_ = pattern;
}

Trial::~Trial() {
  agents_.clear();
  master_.reset();
  if (root_.empty()) return;
  if (options_.keep) return;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

Trial::Clock::duration Trial::Between(unsigned minMs, unsigned maxMs) {
  return milliseconds(std::uniform_int_distribution<unsigned>(minMs, maxMs)(random_));
}

bool Trial::Prepare() {
  if (root_.empty()) {
    faults.push_back("can't make the trial's directory");
    return false;
  }
  for (const char* dir : {"farm", "farm/net", "farm/tmp", "farm/store", "sentinel", "sentinel/inner"})
    fs::create_directory(root_ + "/" + dir);
  WriteFile(root_ + "/sentinel/keep.txt", "left as it was\n");
  WriteFile(root_ + "/sentinel/inner/frame.ppm", "P6\n1 1\n255\nabc");
  sentinelBefore_ = SnapshotTree(root_ + "/sentinel");
  // LostNodeSec frees the task of an agent that died silently, should a
  // restarted one not take its place.
  WriteFile(FarmPath("velmora.ini"), "[Paths]\nNetPath=" + Net() +
                                         "/\n[Misc]\nRsvSpace=0\nAgeLogs=0\n[Options]\nLostNodeSec=3\n");
  return true;
}

void Trial::StartMaster() {
  std::ofstream(FarmPath("master.log"), std::ios::app) << "--- start " << ++masterStarts_ << " ---\n";
  master_ = std::make_unique<e2e::ChildProcess>(
      "master", e2e::ToolBinary("velmora", VL_VELMORA),
      std::vector<std::string>{"--headless", "--settings", FarmPath("velmora.ini"), "--tick-ms",
                               std::to_string(options_.tickMs)},
      FarmPath("master.log"));
}

void Trial::StartAgent(std::size_t i) {
  const AgentSpec& spec = specs_[i];
  std::vector<std::string> args{"--shared", Net(), "--name", spec.name, "--rating", std::to_string(spec.rating),
                                "--caps", std::to_string(spec.caps), "--render", "builtin", "--frame-ms",
                                std::to_string(spec.frameMs), "--poll-ms", std::to_string(options_.tickMs),
                                "--quiet"};
  if (spec.name == kStore) args.insert(args.end(), {"--store", FarmPath("store")});
  // Without --work the agent takes its scratch directory under TMPDIR,
  // which here is inside the farm.
  agents_[i] = std::make_unique<e2e::ChildProcess>(spec.name, e2e::ToolBinary("vlnode", VL_VLNODE), args,
                                                   FarmPath(spec.name + ".log"),
                                                   std::vector<std::string>{"TMPDIR=" + FarmPath("tmp")});
}

bool Trial::Submit() {
  e2e::ChildProcess vljob("vljob", e2e::ToolBinary("vljob", VL_VLJOB),
                          {"--shared", Net(), "--name", kJob, "--frames", "1-" + std::to_string(options_.frames),
                           "--composite", "--require", kStore},
                          FarmPath("vljob.log"));
  if (vljob.End(0, milliseconds(30000)) == 0) return true;
  faults.push_back("vljob failed: " + vljob.Log());
  return false;
}

void Trial::SampleJobList() {
  const std::optional<std::string> text = ReadFile(Net() + "/JOBLIST.TXT");
  // The job is under way from the first list that names it until its
  // formatted log appears, which the master writes before it takes the job
  // off the list; the log is looked for after the sample, so no race.
  const bool names = text && text->find("\r\n" + kJob + "\r\n") != std::string::npos;
  listed_ = listed_ || names;
  const bool underWay = listed_ && FormattedLogPath(Net() + "/LOGS.DIR", kJob).empty();
  const std::string fault = JobListFault(text, {kJob}, underWay ? kJob : std::string());
  ++samples_;
  lastSample_ = text ? *text : "(missing)";
  if (fault.empty()) return;
  if (badSamples_++ == 0) firstBadSample_ = fault + " after " + std::to_string(masterKills_) + " kills: '" + lastSample_ + "'";
}

void Trial::KillOrRestartMaster(Clock::time_point now) {
  if (masterRestart_) {
    if (now < *masterRestart_) return;
    masterRestart_.reset();
    StartMaster();
    lastMasterStart_ = now;
    // From the master's first tick (a kill in the middle of its restart)
    // to some work done.
    nextMasterKill_ = now + Between(options_.tickMs, kKillGapMaxMs);
    return;
  }
  if (!master_->Running()) {
    faults.push_back("the master ended by itself (start " + std::to_string(masterStarts_) + ")");
    masterRestart_ = now;
    return;
  }
  if (!KillDue(now, nextMasterKill_, lastMasterStart_, masterKillAt_, masterKills_)) return;
  master_->End(SIGKILL);
  ++masterKills_;
  masterRestart_ = now + Between(0, 200);
}

void Trial::KillOrRestartAgent(Clock::time_point now) {
  if (agentRestart_) {
    if (now < *agentRestart_) return;
    agentRestart_.reset();
    StartAgent(downAgent_);
    lastAgentStart_ = now;
    nextAgentKill_ = now + Between(100, kAgentKillGapMaxMs);
  }
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    if ((agentRestart_ && i == downAgent_) || agents_[i]->Running()) continue;
    ++agentEnds_;  // a lost session makes an agent give up; it is started again
    StartAgent(i);
  }
  if (!KillDue(now, nextAgentKill_, lastAgentStart_, agentKillAt_, agentKills_)) return;
  downAgent_ = std::uniform_int_distribution<std::size_t>(0, agents_.size() - 1)(random_);
  agents_[downAgent_]->End(SIGKILL);
  ++agentKills_;
  agentRestart_ = now + Between(0, 500);
}

void Trial::Step(Clock::time_point now) {
  SampleJobList();
  CountCompletions();
  KillOrRestartMaster(now);
  KillOrRestartAgent(now);
}

std::vector<unsigned> Trial::KillPoints(unsigned kills) {
  // The job's last fifth stays clear, so the last kills have time to fall.
  std::uniform_int_distribution<unsigned> point(0, 3 * options_.frames * 4 / 5);
  std::vector<unsigned> points(kills);
  for (unsigned& p : points) p = point(random_);
  std::sort(points.begin(), points.end());
  return points;
}

bool Trial::KillDue(Clock::time_point now, Clock::time_point next, Clock::time_point started,
                    const std::vector<unsigned>& points, unsigned done) const {
  if (done >= points.size() || completions_ < points[done]) return false;
  // Behind the job (it passed the next kill's point too): the victim's life
  // shrinks to a tick, so the kills asked for catch up before the job's end.
  const bool behind = done + 1 < points.size() && completions_ >= points[done + 1];
  return now >= (behind ? std::min(next, started + milliseconds(options_.tickMs)) : next);
}

void Trial::CountCompletions() {
  const std::string log = ReadFile(Net() + "/" + kJob + "/" + kJob + ".LOG").value_or("");
  unsigned count = log.rfind("C ", 0) == 0 ? 1 : 0;
  for (std::size_t at = 0; (at = log.find("\nC ", at)) != std::string::npos; ++at) ++count;
  completions_ = std::max(completions_, count);
}

bool Trial::JobDone() const {
  const std::optional<std::string> list = ReadFile(Net() + "/JOBLIST.TXT");
  return !FormattedLogPath(Net() + "/LOGS.DIR", kJob).empty() && list == std::string(" 0 Jobs\r\n") &&
         !fs::exists(Net() + "/" + kJob);
}

void Trial::StopFarm() {
  if (master_ && !master_->Running()) StartMaster();
  for (Child& agent : agents_)
    if (agent && agent->End(SIGTERM) < 0) faults.push_back("agent " + agent->name() + " did not stop on SIGTERM");
  if (master_ && master_->End(SIGTERM) != 0) faults.push_back("the master did not stop cleanly on SIGTERM");
}

bool Trial::Run() {
  const auto start = Clock::now();
  if (!Prepare()) return false;
  ScopedWorkingDirectory cwd(root_ + "/sentinel");
  StartMaster();
  agents_.resize(specs_.size());
  for (std::size_t i = 0; i < specs_.size(); ++i) StartAgent(i);
  if (!Submit()) {
    StopFarm();
    return false;
  }
  const auto deadline = start + std::chrono::seconds(options_.timeoutSec);
  masterKillAt_ = KillPoints(options_.kills);
  agentKillAt_ = KillPoints(options_.agentKills);
  lastMasterStart_ = lastAgentStart_ = Clock::now();
  nextMasterKill_ = Clock::now() + Between(options_.tickMs, kKillGapMaxMs);
  nextAgentKill_ = Clock::now() + Between(100, kAgentKillGapMaxMs);
  bool done = false;
  for (auto now = Clock::now(); now < deadline && !(done = JobDone()); now = Clock::now()) {
    Step(now);
    std::this_thread::sleep_until(now + kSampleEvery);
  }
  // The kills stop with the job's end; the farm stays up a moment, sampled.
  for (int i = 0; i < 5; ++i) {
    SampleJobList();
    std::this_thread::sleep_for(kSampleEvery);
  }
  StopFarm();
  seconds_ = std::chrono::duration<double>(Clock::now() - start).count();
  if (!done) faults.push_back("the job was not done after " + std::to_string(options_.timeoutSec) + " s");
  CheckOutcome();
  passed_ = faults.empty();
  return passed_;
}

void Trial::CheckOutcome() {
  auto note = [&](const std::string& fault) {
    if (!fault.empty()) faults.push_back(fault);
  };
  if (badSamples_) note(std::to_string(badSamples_) + " bad job lists, the first: " + firstBadSample_);
  const std::string log = FormattedLogPath(Net() + "/LOGS.DIR", kJob);
  if (!log.empty()) {
    std::set<std::string> renderers;
    for (const AgentSpec& spec : specs_)
      if (spec.caps & 1) renderers.insert(spec.name);
    // A composite job: a Render and a composite Render task per frame.
    note(CheckRenderSummary(ReadFile(log).value_or(""), 2 * options_.frames, renderers));
  }
  note(CheckDelivered(FarmPath("store/" + kJob), options_.frames, storeLeftovers_));
  const std::string changed = CompareTrees(sentinelBefore_, SnapshotTree(root_ + "/sentinel"));
  if (!changed.empty()) note("outside the farm, " + changed);
  for (const auto& entry : fs::directory_iterator(root_))
    if (entry.path().filename() != "farm" && entry.path().filename() != "sentinel")
      note("outside the farm, " + entry.path().filename().string() + " appeared");
  // Stopped agents take their scratch directories with them; a killed one's
  // is taken over by its next start.
  for (const auto& entry : fs::directory_iterator(FarmPath("tmp")))
    note("scratch directory " + entry.path().filename().string() + " left behind");
}

std::string Trial::Figures() const {
  std::ostringstream out;
  out.precision(1);
  out << std::fixed << seconds_ << " s, " << masterKills_ << " of " << options_.kills << " master kills, "
      << agentKills_ << " of " << options_.agentKills << " agent kills, "
      << agentEnds_ << " agent ends, " << samples_ << " job lists";
  if (storeLeftovers_) out << ", " << storeLeftovers_ << " half-written files left in the store";
  // The master's error reports by number, over all its runs.
  std::map<int, int> errors;
  const std::regex errorLine(R"(^\d\d:\d\d:\d\d #([ \d]{3}): .*$)");
  std::istringstream in(ReadFile(FarmPath("master.log")).value_or(""));
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, errorLine)) ++errors[std::stoi(m[1].str())];
  }
  if (!errors.empty()) out << "; master errors";
  for (const auto& [id, count] : errors) out << " #" << id << "x" << count;
  if (options_.keep) out << "; kept in " << root_;
  return out.str();
}

std::string Trial::Diagnostics() const {
  std::ostringstream out;
  // Records of the event log by kind and process ("C1" completions of
  // process 1), and the error codes.
  std::map<std::string, int> records;
  std::istringstream events(ReadFile(Net() + "/" + kJob + "/" + kJob + ".LOG").value_or(""));
  for (std::string line; std::getline(events, line);) {
    std::istringstream fields(line);
    char kind = 0;
    unsigned long frame = 0;
    int process = 0;
    std::string node;
    int year, month, day, hour, minute, second;
    unsigned long value = 0;
    if (!(fields >> kind >> frame >> process >> node >> year >> month >> day >> hour >> minute >> second >> value))
      continue;
    ++records[std::string(1, kind) + std::to_string(process) + (kind == 'E' ? "/" + std::to_string(value) : "")];
  }
  out << "  event log:";
  for (const auto& [key, count] : records) out << " " << key << "x" << count;
  out << "\n  last job list: '" << lastSample_ << "'\n  master log tail:\n";
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(FarmPath("master.log")).value_or(""));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (std::size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i)
    out << "    " << lines[i] << "\n";

  return out.str();
}
