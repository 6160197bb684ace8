// The master program run headless against nodes and jobs played by the test;
// only what it leaves outside is checked: packets, files, event logs, the job
// list, formatted logs, stderr and the console's answers.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "node/netpacket.h"
#include "tests/e2e/farm.h"

namespace e2e {
namespace {

using TaskKey = std::pair<int, std::uint32_t>;  // process, frame

const std::regex kErrorLine(R"(^\d\d:\d\d:\d\d #[ \d]{3}: .*$)");

// Every record of an event log split into its fields.
struct Record {
  char event;
  std::uint32_t frame;
  int process;
  std::string node;
  unsigned long value;
};

std::vector<Record> Records(const Farm& farm, const std::string& job) {
  std::vector<Record> records;
  for (const std::string& line : farm.EventRecords(job)) {
    std::istringstream in(line);
    Record r{};
    int date[6];
    in >> r.event >> r.frame >> r.process >> r.node;
    for (int& d : date) in >> d;
    in >> r.value;
    records.push_back(r);
  }
  return records;
}

// The tasks whose last record is 'C' (completed) and 'A' (out on a node).
void LastEvents(const std::vector<Record>& records, std::set<TaskKey>& done, std::set<TaskKey>& out) {
  std::map<TaskKey, char> last;
  for (const Record& r : records) last[{r.process, r.frame}] = r.event;
  for (const auto& [task, event] : last) {
    if (event == 'C') done.insert(task);
    if (event == 'A') out.insert(task);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class MasterE2E : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& extra = {}) { master = farm.StartMaster(extra); }
  void Pump() {
    master->Pump();
    farm.StepNodes();
  }
  bool Wait(const std::function<bool()>& done, milliseconds limit = milliseconds(15000)) {
    return WaitFor(done, [&] { Pump(); }, limit);
  }
  std::string Ask(const std::string& command) { return master->Ask(command, [&] { farm.StepNodes(); }); }
  bool AllActive() {
    const std::vector<std::string> lines = Lines(Ask("nodes"));
    return lines.size() == farm.nodes.size() &&
           std::all_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.find("\tACTIVE\t") != std::string::npos; });
  }
  void RegisterAll() {
    for (auto& node : farm.nodes) node->Register();
    ASSERT_TRUE(Wait([&] { return AllActive(); }))
        << "running " << master->Running() << "\nnodes:\n" << Ask("nodes") << "stderr:\n" << master->err();
  }
  bool JobGone(const std::string& job) {
    return farm.JobList().rfind(" 0 Jobs", 0) == 0 && !farm.Exists(job) &&
           farm.Exists("LOGS.DIR/" + job + ".000");
  }
  // Every stderr line after the start line is one error report.
  void ExpectOnlyErrorLines() {
    const std::vector<std::string> lines = Lines(master->err());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(0u, lines[0].rfind("velmora: shared directory ", 0)) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i)
      EXPECT_TRUE(std::regex_match(lines[i], kErrorLine)) << "stray stderr line: " << lines[i];
  }

  Farm farm;
  std::unique_ptr<MasterProcess> master;
};

TEST_F(MasterE2E, RoadOfOneJobFromRegistrationToFormattedLog) {
  FarmNode& fast = farm.AddNode("FAST", 300, 1, Finish::Complete);
  FarmNode& slow = farm.AddNode("SLOW", 100, 1, Finish::Write);
  FarmNode& mover = farm.AddNode("MOVER", 200, 0, Finish::Complete);  // no render bit
  Start();
  RegisterAll();
  // Registration: NAME.NEW became NAME.NOD, NAME.IN was made, packet 38 came first.
  for (auto& node : farm.nodes) {
    EXPECT_TRUE(node->files.Registered()) << node->files.name();
    EXPECT_TRUE(node->files.Exists("IN"));
    ASSERT_FALSE(node->received.empty());
    EXPECT_EQ(nmNetHandshakesToInactive, node->received.front());
  }
  // The node list is ordered by rating, highest first.
  std::vector<std::string> order;
  for (const std::string& line : Lines(Ask("nodes"))) order.push_back(line.substr(0, line.find('\t')));
  EXPECT_EQ((std::vector<std::string>{"FAST", "MOVER", "SLOW"}), order);

  constexpr std::uint32_t kFrames = 6;
  farm.Submit("ANIM", ThreeProcessJob(kFrames));
  ASSERT_TRUE(Wait([&] { return farm.JobList() == " 1 Jobs\r\nANIM\r\n"; })) << master->err();
  EXPECT_FALSE(farm.Exists("ANIM.JBN"));
  EXPECT_TRUE(farm.Exists("ANIM/ANIM.LOG"));
  ASSERT_TRUE(Wait([&] { return JobGone("ANIM"); })) << master->err();

  // Every task was done once; the node without the render bit got only the
  // Net-to-Disk tasks; the first task of the job came as "new job", later ones
  // as "same job".
  std::multiset<TaskKey> done;
  for (auto& node : farm.nodes)
    for (const Assignment& task : node->finished) {
      EXPECT_EQ("ANIM", task.job);
      done.insert({task.process, task.frame});
    }
  EXPECT_EQ(3 * kFrames, done.size());
  EXPECT_EQ(3 * kFrames, std::set<TaskKey>(done.begin(), done.end()).size());
  for (const Assignment& task : mover.tasks) EXPECT_EQ(2, task.process);
  for (FarmNode* node : {&fast, &slow}) {
    auto first = std::find_if(node->received.begin(), node->received.end(), [](std::uint16_t m) {
      return m == nmNetRequestNewJobTask || m == nmNetRequestCurrentJobTask;
    });
    ASSERT_NE(node->received.end(), first) << node->files.name() << " got no task";
    EXPECT_EQ(nmNetRequestNewJobTask, *first);
    EXPECT_EQ(1, std::count(node->received.begin(), node->received.end(), nmNetRequestNewJobTask));
  }
  // The slow node went through the write permission.
  EXPECT_NE(slow.received.end(), std::find(slow.received.begin(), slow.received.end(), nmNetRequestWrite));

  const std::string formatted = farm.Read("LOGS.DIR/ANIM.000");
  EXPECT_NE(std::string::npos, formatted.find("ALICE"));
  EXPECT_NE(std::string::npos, formatted.find("Render Summary"));
  EXPECT_NE(std::string::npos, formatted.find("FAST"));
  EXPECT_EQ("", Ask("jobs"));
  EXPECT_TRUE(master->ErrorLines().empty()) << master->err();
  master->Send("exit");
  EXPECT_EQ(0, master->WaitExit(milliseconds(10000)));
}

TEST_F(MasterE2E, JobAfterARemovedOneComesAsANewJob) {
  FarmNode& node = farm.AddNode("ONLY", 300);
  Start();
  RegisterAll();
  // The second job's object may take the first one's place in memory; the
  // node is still told it is another job.
  for (const char* name : {"FIRST", "SECOND"}) {
    farm.Submit(name, RenderJob(2));
    ASSERT_TRUE(Wait([&] { return JobGone(name); })) << master->err();
  }
  std::vector<std::string> jobs;
  for (const Assignment& task : node.tasks) jobs.push_back(task.job);
  EXPECT_EQ((std::vector<std::string>{"FIRST", "FIRST", "SECOND", "SECOND"}), jobs);
  EXPECT_EQ(2, std::count(node.received.begin(), node.received.end(), nmNetRequestNewJobTask));
}

TEST_F(MasterE2E, SecondMasterOnTheSameDirectoryIsRefused) {
  Start();
  EXPECT_EQ("", Ask("jobs"));
  MasterProcess second({"--headless", "--settings", farm.SettingsFile(), "--tick-ms", "10"});
  EXPECT_EQ(1, second.WaitExit(milliseconds(10000)));
  EXPECT_NE(std::string::npos, second.err().find("Velmora cannot proceed because\nit has detected another "
                                                 "copy of\nVelmora using the same network directory."));
  // Nothing was created by the refused master: no job list, no node files.
  EXPECT_FALSE(farm.Exists("JOBLIST.TXT"));

  Farm other;
  auto third = other.StartMaster();
  EXPECT_EQ("", third->Ask("jobs"));
  EXPECT_TRUE(third->Running());
  EXPECT_TRUE(master->Running());
}

TEST_F(MasterE2E, KilledMidJobAndStartedAgainResumesFromTheLogs) {
  FarmNode& quick = farm.AddNode("QUICK", 300, 1, Finish::Complete);
  FarmNode& stuck = farm.AddNode("STUCK", 200, 1, Finish::Hold);
  Start();
  RegisterAll();
  constexpr std::uint32_t kFrames = 12;
  farm.Submit("RESUME", RenderJob(kFrames));
  ASSERT_TRUE(Wait([&] {
    std::set<TaskKey> done, out;
    LastEvents(Records(farm, "RESUME"), done, out);
    return done.size() >= 4 && stuck.current;
  })) << master->err();
  master->Signal(SIGKILL);
  ASSERT_EQ(-1 - SIGKILL, master->WaitExit(milliseconds(10000)));

  const std::vector<Record> before = Records(farm, "RESUME");
  std::set<TaskKey> doneBefore, outBefore;
  LastEvents(before, doneBefore, outBefore);
  ASSERT_FALSE(outBefore.empty());
  const std::string jobList = farm.JobList();
  EXPECT_EQ(" 1 Jobs\r\nRESUME\r\n", jobList);

  // Started again with processing off: the restart alone is seen.
  for (auto& node : farm.nodes) node->Reregister();
  stuck.finish = Finish::Complete;
  const std::size_t tasksBefore[] = {quick.tasks.size(), stuck.tasks.size()};
  Start({"--inactive"});
  ASSERT_TRUE(Wait([&] { return AllActive(); })) << master->err();
  EXPECT_NE(std::string::npos, Ask("jobs").find("RESUME\t"));
  const std::vector<Record> after = Records(farm, "RESUME");
  ASSERT_EQ(before.size() + outBefore.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].event, after[i].event);
  std::set<TaskKey> requeued;
  for (std::size_t i = before.size(); i < after.size(); ++i) {
    EXPECT_EQ('E', after[i].event);
    EXPECT_EQ(7u, after[i].value);
    requeued.insert({after[i].process, after[i].frame});
  }
  EXPECT_EQ(outBefore, requeued);
  EXPECT_EQ(jobList, farm.JobList());

  Ask("process on");
  ASSERT_TRUE(Wait([&] { return JobGone("RESUME"); })) << master->err();
  std::set<TaskKey> handedOut;
  for (auto [node, from] : {std::pair{&quick, tasksBefore[0]}, std::pair{&stuck, tasksBefore[1]}})
    for (std::size_t i = from; i < node->tasks.size(); ++i)
      handedOut.insert({node->tasks[i].process, node->tasks[i].frame});
  for (const TaskKey& task : doneBefore) EXPECT_EQ(0u, handedOut.count(task)) << "frame " << task.second;
  EXPECT_EQ(kFrames - doneBefore.size(), handedOut.size());
  EXPECT_NE(std::string::npos, farm.Read("LOGS.DIR/RESUME.000").find("Render Summary"));
  EXPECT_TRUE(master->ErrorLines().empty()) << master->err();
}

struct ExitWay {
  const char* name;
  int signal;  // 0: the console's exit command
};

class MasterExit : public MasterE2E, public ::testing::WithParamInterface<ExitWay> {};

TEST_P(MasterExit, DisconnectsEveryNodeAndEndsWithZero) {
  farm.AddNode("IDLE", 300, 1, Finish::Complete);
  FarmNode& busy = farm.AddNode("BUSY", 100, 1, Finish::Hold);
  farm.AddNode("LAZY", 50, 1, Finish::Hold);
  Start();
  RegisterAll();
  farm.Submit("HELD", RenderJob(4));
  ASSERT_TRUE(Wait([&] { return busy.current.has_value(); })) << master->err();
  const TaskKey held{busy.current->process, busy.current->frame};
  if (GetParam().signal) master->Signal(GetParam().signal);
  else master->Send("exit");
  ASSERT_EQ(0, master->WaitExit(milliseconds(10000))) << master->err();
  for (auto& node : farm.nodes) EXPECT_TRUE(node->files.AllFilesGone()) << node->files.name();
  // The held task went back to the queue: its last record is "E" with code 7.
  std::vector<Record> records = Records(farm, "HELD");
  auto last = std::find_if(records.rbegin(), records.rend(), [&](const Record& r) {
    return TaskKey{r.process, r.frame} == held;
  });
  ASSERT_NE(records.rend(), last);
  EXPECT_EQ('E', last->event);
  EXPECT_EQ(7u, last->value);
  EXPECT_EQ(" 1 Jobs\r\nHELD\r\n", farm.JobList());
  EXPECT_TRUE(master->ErrorLines().empty()) << master->err();
}

INSTANTIATE_TEST_SUITE_P(Ways, MasterExit,
                         ::testing::Values(ExitWay{"ExitCommand", 0}, ExitWay{"Sigterm", SIGTERM},
                                           ExitWay{"Sigint", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MasterE2E, HostileInputDoesNotStopTheMaster) {
  std::string garbage = "\x01\x02 garbage\xff\r\nNOSUCH trailing words\r\n\t\r\n";
  for (int i = 0; i < 300; ++i) garbage += static_cast<char>((i * 37) & 0xFF);
  farm.Write("JOBLIST.TXT", garbage);
  Start();
  EXPECT_EQ("", Ask("jobs"));
  EXPECT_TRUE(master->HasError(261)) << master->err();  // NOSUCH refused

  // Jobs: a truncated job file, a cyclic job, names that are no job names.
  jobwriter::JobSpec cyclic = RenderJob(2);
  cyclic.processes.push_back(cyclic.processes[0]);
  cyclic.processes[0].inputs.push_back(jobwriter::Linear(1, 1, 0, 1));
  cyclic.processes[1].inputs.push_back(jobwriter::Linear(0, 1, 0, 1));
  farm.Submit("CYCLIC", cyclic);
  std::filesystem::create_directory(farm.Shared() + "TRUNC");
  const std::string whole = jobwriter::BuildJobFile(ThreeProcessJob(4));
  farm.Write("TRUNC/TRUNC.JOB", whole.substr(0, whole.size() / 2));
  farm.Notice("TRUNC");
  farm.Notice("..");
  farm.Notice("TOOLONGNAME");
  farm.Notice("EVIL\nLINE");
  // Nodes: names that are no node names, a short packet, a wrong version.
  farm.Write("...NEW", "x");
  farm.Write("TOOLONGNAME.NEW", "x");
  FarmNode& shorty = farm.AddNode("SHORTY", 100);
  FarmNode& old = farm.AddNode("OLDVER", 100);
  shorty.Register();
  old.Register(2);
  ASSERT_TRUE(Wait([&] { return shorty.files.Registered() && old.files.AllFilesGone(); })) << master->err();
  shorty.files.WriteOut("12345");
  ASSERT_TRUE(Wait([&] {
    return master->HasError(277) && !farm.Exists("CYCLIC.JBN") && !farm.Exists("TRUNC.JBN") &&
           !farm.Exists("TOOLONGNAME.JBN") && !farm.Exists("EVIL\nLINE.JBN");
  })) << master->err();
  EXPECT_TRUE(master->HasError(273)) << master->err();  // wrong version
  EXPECT_TRUE(master->HasError(296)) << master->err();  // TOOLONGNAME.NEW refused
  EXPECT_TRUE(farm.Exists("TOOLONGNAME.NEW"));           // and left alone
  EXPECT_EQ("", Ask("jobs"));

  // A sound node and job still go through. SHORTY, silenced, may have become
  // ACTIVE before its garbage: it would be given a task it never reports.
  farm.nodes.pop_back();
  farm.nodes.erase(farm.nodes.begin());
  EXPECT_EQ("", Ask("disconnect SHORTY"));
  farm.AddNode("GOOD", 300).Register();
  farm.Submit("GOODJOB", RenderJob(3));
  ASSERT_TRUE(Wait([&] { return JobGone("GOODJOB"); })) << master->err();
  EXPECT_TRUE(master->Running());
  ExpectOnlyErrorLines();
  // The notice's line end was shown as '?', not as a line of its own.
  EXPECT_NE(std::string::npos, master->err().find("<EVIL?LINE>")) << master->err();
  master->Send("exit");
  EXPECT_EQ(0, master->WaitExit(milliseconds(10000)));
}

}  // namespace
}  // namespace e2e
