// The poll cycle, the window-free commands and the operator console, run in
// this process on a temporary shared directory.
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "console/consolecommands.h"
#include "console/consoleinput.h"
#include "console/consoleshell.h"
#include "core/commands.h"
#include "core/pollcycle.h"
#include "core/prefs.h"
#include "foundation/globals.h"
#include "foundation/menus.h"
#include "job/jobcont.h"
#include "job/jobwriter.h"
#include "log/completedlogs.h"
#include "log/joblist.h"
#include "node/nodecont.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tests/node/scripted_node.h"
#include "tests/support/renderjob.h"
#include "tests/support/scoped.h"
#include "tests/support/settingsguard.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::RenderJob;
using testing_support::ScriptedNode;

// The last interval given to the timer setter. The fixture doesn't reset it, so a test that wants
// to see that no call was made sets it to 0 first.
unsigned timerSetTo = 0;
void RecordTimer(unsigned ms) { timerSetTo = ms; }

// Puts the program's global state on a temporary shared directory for one test. Tests drop files
// there through Submit or a ScriptedNode, call PollCycle to let the console react, then look at
// the lists, the node's next packet or the text in out and err.
class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() {
    WinApp::szNetDrive.clear();
    WinApp::szNetDir = dir.Dir();
    WinApp::wResDiskSpace = -1;
    WinApp::wLogAge = -1;
    // Both switches start on and the scheduling step is already asked for, so the first PollCycle
    // of a test runs it.
    bCanAddJobs = bCanProcessJobs = 1;
    bRunScheduler = 1;
    SetSettingsFile(dir.File("velmora.ini"));
    SetShell(&shell);
    SetPollTick(20);
    SetPollTimerSetter(RecordTimer);
  }
  ~ConsoleTest() override {
    // The shell is a member and about to be destroyed, so the global pointer to it is cleared
    // first. Nodes and Jobs outlive the fixture; emptying them lets the next test start with none.
    SetPollTimerSetter(nullptr);
    SetShell(nullptr);
    while (Node* node = Nodes.Pop()) delete node;
    while (Job* job = Jobs.Pop()) delete job;
  }

  // Writes the job's directory and job file but no notice, so a poll cycle doesn't pick the job
  // up; a test can then add it itself with AddNewJob. A failing ASSERT here leaves only this
  // helper, not the test.
  void WriteJob(const std::string& name, std::uint32_t frames) {
    platform::MakeDirectory(dir.File(name));
    ASSERT_EQ(0, jobwriter::WriteJobFile(dir.File(name + "/" + name + ".JOB"), RenderJob(frames)));
  }
  void Submit(const std::string& name, std::uint32_t frames = 4) {
    // The job file must be in place before the .JBN notice, since the notice is what makes a cycle
    // take the job in.
    WriteJob(name, frames);
    dir.Write(name + ".JBN", "");
    // The first job gets 1000000001, the second 1000000002, and so on. Without these stamps,
    // notices written within the same moment could have equal times and no certain order.
    dir.SetModified(name + ".JBN", kSubmitted + ++submissions_);  // submitted in call order
  }
  // Registers the node and cycles until it is ACTIVE.
  ScriptedNode Activate(const std::string& name, std::uint16_t rating = 300) {
    ScriptedNode node(dir.Dir(), name);
    node.Register(rating);
    PollCycle();
    // If no packet came, value_or supplies an empty one, so the check fails with a message instead
    // of reading an empty optional.
    EXPECT_EQ(nmNetHandshakesToInactive, node.Take().value_or(NetPacket{}).wMsg);
    // This only leaves the answer for the console. The next PollCycle reads it, which is why tests
    // poll once more before they rely on the node being ACTIVE.
    node.Send(nmNodeActivating);
    return node;
  }
  std::string Run(const std::string& line, int* outcome = nullptr) {
    // Only out is cleared, so the result holds the answer to this one command. err keeps
    // collecting through the whole test, and the checks that count its lines rely on that.
    out.str("");
    int result = RunConsoleCommand(line, shell, out);
    if (outcome) *outcome = result;
    return out.str();
  }

  // Declared first, so it exists before the constructor body changes any global and is destroyed
  // after all the other members.
  testing_support::SettingsGuard globals;
  testing_support::TempDir dir;
  std::ostringstream out, err;
  // Must come after out and err, from which it is built.
  ConsoleShell shell{out, err};

 private:
  static constexpr long long kSubmitted = 1000000000;  // the first notice's last change
  int submissions_ = 0;
};

TEST_F(ConsoleTest, CycleRunsItsStepsOnlyWhenNoneIsUnderWay) {
  Submit("ANIM");
  // Stands in for a cycle already under way. The dropped tick must leave the notice on the drive,
  // so that the next real cycle still finds it.
  bIgnoreTimer = 1;
  PollCycle();  // a tick during a cycle is dropped
  EXPECT_EQ(0, Jobs.lCount);
  EXPECT_TRUE(platform::FileExists(dir.File("ANIM.JBN")));
  bIgnoreTimer = 0;
  PollCycle();
  EXPECT_EQ(1, Jobs.lCount);
  EXPECT_FALSE(platform::FileExists(dir.File("ANIM.JBN")));
  // The cycle has to release the flag at its end, or every later tick would be dropped.
  EXPECT_EQ(0, bIgnoreTimer);
}

TEST_F(ConsoleTest, SchedulingStepRunsOnlyWhenAsked) {
  ScriptedNode node = Activate("N1");
  PollCycle();  // ACTIVE now; the scheduling step found nothing to do
  EXPECT_EQ(0, bRunScheduler);
  WriteJob("ANIM", 4);
  ASSERT_EQ(0, Jobs.AddNewJob(nullptr, "ANIM"));
  // Cleared by hand, whatever adding the job left there, so that this cycle runs with no request
  // at all.
  bRunScheduler = 0;
  PollCycle();  // nothing asked for the step: no task goes out
  EXPECT_FALSE(node.Take());
  bRunScheduler = 1;
  PollCycle();
  EXPECT_EQ(nmNetRequestNewJobTask, node.Take().value_or(NetPacket{}).wMsg);
  EXPECT_EQ(0, bRunScheduler);
  node.Send(nmNodeTaskComplete, 0, 3);
  PollCycle();  // the completion asks, and the next task goes out in the same cycle
  // The first task went out as a new job's; this one belongs to the job the node is already
  // working on, so the request is a different one.
  EXPECT_EQ(nmNetRequestCurrentJobTask, node.Take().value_or(NetPacket{}).wMsg);
}

TEST_F(ConsoleTest, NullTaskCompletedByTheStepAsksForTheNextCycle) {
  ScriptedNode node = Activate("N1");
  PollCycle();  // ACTIVE now
  // A null task, then a render task of its output: the step that completes
  // the null task finds the render task too late for its one node.
  jobwriter::JobSpec chain = RenderJob(1);
  // The null process goes in at index 0 and pushes the render process to index 1. The input link
  // and goalProcess below are set to match that new numbering.
  chain.processes.insert(chain.processes.begin(), jobwriter::ProcessSpec{});
  chain.processes[0].type = ttNull;
  chain.processes[1].inputs = {jobwriter::Linear(0, 1, 0, 0)};
  chain.goalProcess = 1;
  platform::MakeDirectory(dir.File("CHAIN"));
  ASSERT_EQ(0, jobwriter::WriteJobFile(dir.File("CHAIN/CHAIN.JOB"), chain));
  ASSERT_EQ(0, Jobs.AddNewJob(nullptr, "CHAIN"));
  PollCycle();
  EXPECT_FALSE(node.Take());
  EXPECT_EQ(1, bRunScheduler);  // the request survives the step's clearing
  // The null task is done by now, so this cycle can hand out the render task, and with nothing
  // left to ask for, the flag ends at 0.
  PollCycle();
  EXPECT_EQ(nmNetRequestNewJobTask, node.Take().value_or(NetPacket{}).wMsg);
  EXPECT_EQ(0, bRunScheduler);
}

TEST_F(ConsoleTest, ProcessAndAcceptSetTheTimerAndWriteTheStartGroup) {
  EXPECT_EQ(20u, PollInterval());
  EXPECT_EQ("", Run("process off"));
  EXPECT_EQ(0, bCanProcessJobs);
  EXPECT_EQ(100u, timerSetTo);
  EXPECT_EQ(100u, PollInterval());
  const std::string ini = SettingsFile();
  // The default of 9 is neither 0 nor 1, so a key that was never written can't pass for a stored
  // value.
  EXPECT_EQ(0, platform::GetPrivateProfileInt("Misc", "Process", 9, ini));
  EXPECT_EQ(1, platform::GetPrivateProfileInt("Misc", "Accept", 9, ini));
  EXPECT_EQ(1, platform::GetPrivateProfileInt("Misc", "Activate", 9, ini));
  timerSetTo = 0;
  Run("process off");  // already off: nothing to toggle
  EXPECT_EQ(0u, timerSetTo);
  // Cleared first, so that the 1 checked below can only come from the command. Turning processing
  // on must ask for the scheduling step, as jobs may have been waiting meanwhile.
  bRunScheduler = 0;
  Run("process on");
  EXPECT_EQ(1, bRunScheduler);
  EXPECT_EQ(20u, timerSetTo);

  Submit("LATE");
  // No cycle has run since Submit, so the notice is still unread when accepting is switched off.
  Run("accept off");
  EXPECT_EQ(0, platform::GetPrivateProfileInt("Misc", "Accept", 9, ini));
  PollCycle();  // the notice waits on the drive
  EXPECT_TRUE(platform::FileExists(dir.File("LATE.JBN")));
  Run("accept on");
  PollCycle();
  EXPECT_EQ(1, Jobs.lCount);
}

TEST_F(ConsoleTest, BadCommandsAnswerOneErrorLineAndChangeNothing) {
  Submit("ANIM");
  PollCycle();
  const Job* job = Jobs.GetPtr(0);
  const JobState state = job->State;
  // Some lines fail only on a detail: "stop ANIMATION" shows that a longer name starting with ANIM
  // is no match, "move ANIM 0" that positions start at 1, and "exit now" that a surplus word
  // spoils a valid command.
  for (const char* line : {"frobnicate", "process", "process maybe", "accept on off", "stop",
                           "stop NOSUCH", "stop ANIMATION", "delete ANIM extra", "disconnect",
                           "disconnect NOSUCH", "disconnect N1 later", "jobs all", "exit now",
                           "log", "move", "move ANIM", "move NOSUCH up", "move ANIM sideways",
                           "move ANIM 0", "move ANIM -1", "move ANIM up now", "jobs --xml",
                           "nodes --json extra", "completed all"}) {
    std::string answer = Run(line);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the answer begins with the prefix.
    EXPECT_EQ(0u, answer.rfind("error: ", 0)) << line;
    EXPECT_EQ(1, std::count(answer.begin(), answer.end(), '\n')) << line;
  }
  EXPECT_EQ("", Run(""));
  EXPECT_EQ(state, job->State);
  EXPECT_EQ(0, job->bRemove);
  EXPECT_EQ(1, bCanProcessJobs);
  EXPECT_EQ(1, bCanAddJobs);
}

TEST_F(ConsoleTest, JobCommandsAndTheJobList) {
  Submit("ANIM");
  Submit("BETA", 2);
  PollCycle();
  // The columns are name, state, then the queued, rendered and errored tasks and the percentage.
  EXPECT_EQ("ANIM\tWaiting\t4\t0\t0\t0\nBETA\tWaiting\t2\t0\t0\t0\n", Run("jobs"));
  Run("stop anim");  // names of jobs match without regard to case
  EXPECT_EQ(jsStopped, Jobs.GetPtr(0)->State);
  Run("restart ANIM");
  EXPECT_EQ(jsWaiting, Jobs.GetPtr(0)->State);

  const std::string path = Run("log ANIM");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ('\n', path.back());
  EXPECT_EQ(1, std::count(path.begin(), path.end(), '\n'));
  // The answer is the path followed by a newline, which has to come off before the file can be
  // looked up.
  EXPECT_TRUE(platform::FileExists(path.substr(0, path.size() - 1))) << path;
  EXPECT_NE("", Run("errors ANIM"));

  Run("delete BETA");
  // The command only marks the job. The next cycle takes it off the list and deletes its
  // directory.
  EXPECT_EQ(1, Jobs.GetPtr(1)->bRemove);
  PollCycle();
  EXPECT_EQ("ANIM\tWaiting\t4\t0\t0\t0\n", Run("jobs"));
  EXPECT_FALSE(platform::IsDirectory(dir.File("BETA")));
}

TEST_F(ConsoleTest, DisconnectRequeuesOrAbortsAndExitEndsOnlyWithEveryNodeGone) {
  ScriptedNode keep = Activate("KEEP", 300);
  ScriptedNode drop = Activate("DROP", 100);
  Submit("ANIM");
  PollCycle();
  ASSERT_TRUE(keep.Take());
  ASSERT_TRUE(drop.Take());
  // The columns are name, state, rating, job, frame and percentage: KEEP holds frame 0 of ANIM and
  // DROP holds frame 1.
  EXPECT_EQ("KEEP\tPROCESSING\t300\tANIM\t0\t0\nDROP\tPROCESSING\t100\tANIM\t1\t0\n", Run("nodes"));

  Run("disconnect DROP abort");
  EXPECT_TRUE(drop.AllFilesGone());
  EXPECT_EQ(1u, Jobs.GetPtr(0)->lErrors());  // aborted: the task is errored
  EXPECT_EQ("KEEP\tPROCESSING\t300\tANIM\t0\t0\n", Run("nodes"));
  // Brings the error count back to 0, so that the zero checked after "exit" shows that leaving
  // requeued KEEP's task and didn't error it.
  Run("requeue ANIM");
  EXPECT_EQ(0u, Jobs.GetPtr(0)->lErrors());

  int outcome = cmdDone;
  Run("exit", &outcome);
  EXPECT_EQ(cmdEndProgram, outcome);
  EXPECT_TRUE(keep.AllFilesGone());
  EXPECT_EQ(0u, Jobs.GetPtr(0)->lErrors());  // requeued, not errored
  EXPECT_EQ(0, Jobs.GetPtr(0)->nActiveTasks());
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Continues one character after each hit, so overlapping matches count too: "aa" occurs twice in
  // "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(ConsoleTest, SharedDirectoryGoneStopsTheCyclesAndItsLossAndReturnAreToldOnce) {
  ScriptedNode node = Activate("N1");
  Submit("ANIM");
  PollCycle();
  ASSERT_EQ(nmNetRequestNewJobTask, node.Take().value_or(NetPacket{}).wMsg);
  const std::string nodes = Run("nodes");
  const std::string away = dir.path() + "-unmounted";
  // Renaming the directory makes every file vanish at once without deleting one, much as an
  // unmount does. Renaming it back returns the session files just as they were.
  ASSERT_EQ(0, platform::RenameFile(dir.path(), away));
  // Several cycles, because the message must come once when the directory is lost and not again on
  // each cycle that finds it missing.
  for (int i = 0; i < 3; ++i) PollCycle();
  EXPECT_EQ(1u, Count(err.str(), "#314: ")) << err.str();
  EXPECT_NE(std::string::npos, err.str().find("reaching the shared directory " + dir.Dir()));
  EXPECT_EQ(nodes, Run("nodes"));  // no session was dropped for files it could not see
  ASSERT_EQ(0, platform::RenameFile(away, dir.path()));
  for (int i = 0; i < 3; ++i) PollCycle();
  EXPECT_EQ(1u, Count(err.str(), "#315: The shared directory " + dir.Dir() + " is back")) << err.str();
  // One line for the loss and one for the return; any further message in between would raise the
  // count.
  EXPECT_EQ(2u, Count(err.str(), "\n")) << err.str();
  // The session outlived the gap: the node reports its task as done and is given the next one
  // without registering again.
  node.Send(nmNodeTaskComplete, 0, 3);
  PollCycle();
  EXPECT_EQ(nmNetRequestCurrentJobTask, node.Take().value_or(NetPacket{}).wMsg);
}

TEST(ConsoleInputTest, ATerminalIsReadOnlyFromItsForeground) {
  int pipeFds[2];
  ASSERT_EQ(0, pipe(pipeFds));
  // A pipe is not a terminal and has no foreground group, so it may always be read.
  EXPECT_TRUE(ConsoleIsOurs(pipeFds[0]));
  close(pipeFds[0]);
  close(pipeFds[1]);
  // A terminal whose foreground is not this process's group (here: one that
  // is not even its controlling terminal) is not read.
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    GTEST_SKIP() << "no pseudo-terminal on this machine: " << std::strerror(errno);
  EXPECT_FALSE(ConsoleIsOurs(slave));
  close(master);
  close(slave);
}

TEST_F(ConsoleTest, NodesShowsANodeMarkedCrashedAsCrashed) {
  // Created before the node registers, so that the whole session runs on the fake clock and the
  // silence can be passed in one step.
  testing_support::ScopedFakeClock clock;
  ScriptedNode node = Activate("SLOW", 700);
  Submit("ANIM", 1);
  PollCycle();
  ASSERT_EQ(nmNetRequestNewJobTask, node.Take().value_or(NetPacket{}).wMsg);
  EXPECT_EQ("SLOW\tPROCESSING\t700\tANIM\t0\t0\n", Run("nodes"));
  clock.Advance(301);
  PollCycle();
  // The crashed node stays in the list and still shows the job and frame it was working on.
  EXPECT_EQ("SLOW\tCRASHED\t700\tANIM\t0\t0\n", Run("nodes"));
  const std::string errors = err.str();
  EXPECT_NE(std::string::npos,
            errors.find("#306: Node <SLOW> not heard from for 301 seconds while working: marked crashed"))
      << errors;
  EXPECT_EQ(1u, Count(errors, "\n")) << errors;
}

// The earlier session of a restarted node is offered nothing while it is
// being removed; the job that came in the same cycle goes to the new session.
TEST_F(ConsoleTest, NodeRestartedAsAJobArrivesTakesTheTaskInItsNewSession) {
  ScriptedNode node = Activate("N1");
  PollCycle();
  // The same name registers again while the console still holds its first session.
  node.Register(300);
  Submit("ANIM", 1);
  PollCycle();
  EXPECT_EQ("", err.str());
  // This cycle only removed the old session, so the list is empty for now. The next cycle shakes
  // hands with the new session, and the one after the activation hands out the task.
  EXPECT_EQ("", Run("nodes"));
  PollCycle();
  ASSERT_EQ(nmNetHandshakesToInactive, node.Take().value_or(NetPacket{}).wMsg);
  node.Send(nmNodeActivating);
  PollCycle();
  EXPECT_EQ(nmNetRequestNewJobTask, node.Take().value_or(NetPacket{}).wMsg);
  EXPECT_EQ("", err.str());
}

// The names of the jobs in the order the console lists them.
std::string JobOrder(const std::string& jobsAnswer) {
  std::istringstream in(jobsAnswer);
  std::string order;
  // Takes each line up to its first tab and adds a space, the last name included, so the expected
  // orders in the move test end in a space too.
  for (std::string line; std::getline(in, line);) order += line.substr(0, line.find('\t')) + " ";
  return order;
}

TEST_F(ConsoleTest, MoveReordersTheJobsAndWritesTheJobList) {
  for (const char* name : {"A", "B", "C", "D"}) Submit(name);
  PollCycle();
  ASSERT_EQ("A B C D ", JobOrder(Run("jobs")));
  struct Case {
    const char* command;
    const char* order;
  };
  // The rows build on each other: each move starts from the order the row before left. "move B 99"
  // goes to the last place, while moving up from the top, down from the bottom or to the present
  // place changes nothing.
  const Case cases[] = {
      {"move A down", "B A C D "},   {"move a bottom", "B C D A "}, {"move A down", "B C D A "},
      {"move A up", "B C A D "},     {"move D top", "D B C A "},    {"move D up", "D B C A "},
      {"move D 3", "B C D A "},      {"move B 99", "C D A B "},     {"move B 1", "B C D A "},
      {"move C 2", "B C D A "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ("", Run(c.command));
    EXPECT_EQ(c.order, JobOrder(Run("jobs")));
    std::string list;
    // Steps over one letter and one space at a time, so this works only for names of a single
    // letter.
    for (const char* at = c.order; *at; at += 2) list += std::string(1, *at) + "\r\n";
    EXPECT_EQ(" 4 Jobs\r\n" + list, dir.Read("JOBLIST.TXT"));
  }
}

TEST_F(ConsoleTest, CompletedListsTheKeptLogsNewestFirst) {
  platform::MakeDirectory(dir.File("LOGS.DIR"));
  struct File {
    const char* name;
    long long modified;
  };
  constexpr long long kDay = 86400, kMarch1 = 1077926400 + 12 * 3600;  // 2004-03-01 noon UTC
  // JOB1.TMP, README and JOB1.LOG are the newest files and would lead the list if they counted as
  // kept logs. A.001 and B.001 share one time, half a day after JOB1.000, so their names decide: A
  // before B.
  for (const File& f : {File{"JOB1.000", kMarch1}, File{"JOB2.000", kMarch1 + kDay}, File{"JOB1.TMP", kMarch1 + 2 * kDay},
                        File{"README", kMarch1 + 2 * kDay}, File{"JOB1.LOG", kMarch1 + 2 * kDay},
                        File{"B.001", kMarch1 + kDay / 2}, File{"A.001", kMarch1 + kDay / 2}}) {
    dir.Write(std::string("LOGS.DIR/") + f.name, "log");
    dir.SetModified(std::string("LOGS.DIR/") + f.name, f.modified);
  }
  std::vector<std::string> names;
  for (const CompletedLog& log : ListCompletedLogs(dir.File("LOGS.DIR"))) names.push_back(log.file);
  EXPECT_EQ((std::vector<std::string>{"JOB2.000", "A.001", "B.001", "JOB1.000"}), names);

  const std::string answer = Run("completed");
  std::istringstream lines(answer);
  std::vector<std::string> files;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> columns;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) columns.push_back(field);
    // Has to stop the test on a mismatch, because columns[3] is read next.
    ASSERT_EQ(4u, columns.size()) << line;
    EXPECT_EQ(dir.File("LOGS.DIR/" + columns[0]), columns[3]);
    files.push_back(columns[0]);
  }
  EXPECT_EQ(names, files);

  // A removed job's formatted log is listed first under its kept name.
  Submit("ANIM");
  PollCycle();
  Run("delete ANIM");
  PollCycle();
  // This log was written just now, so it is newer than the files dated 2004 above and comes first.
  EXPECT_EQ(0u, Run("completed").rfind("ANIM.000\t", 0)) << Run("completed");
}

TEST_F(ConsoleTest, CompletedWithoutLogsDirectoryAnswersNothing) { EXPECT_EQ("", Run("completed")); }

// The answer as one JSON document on one line.
nlohmann::json OneDocument(const std::string& answer) {
  EXPECT_EQ(1, std::count(answer.begin(), answer.end(), '\n')) << answer;
  EXPECT_EQ('\n', answer.back());
  // With exceptions turned off, text that isn't JSON gives a discarded value. It equals none of
  // the expected documents, so the caller's comparison fails without a throw.
  return nlohmann::json::parse(answer, nullptr, false);
}

TEST_F(ConsoleTest, JsonListsHoldWhatTheLinesHold) {
  // An empty list must still be an array under its key, neither null nor left out.
  EXPECT_EQ(nlohmann::json::parse(R"({"jobs":[]})"), OneDocument(Run("jobs --json")));
  EXPECT_EQ(nlohmann::json::parse(R"({"nodes":[]})"), OneDocument(Run("nodes --json")));
  ScriptedNode busy = Activate("BUSY", 700);
  Submit("ANIM", 1);
  PollCycle();
  ASSERT_TRUE(busy.Take());
  busy.Send(nmNodeSendsUpdatedStatus, 40);
  // ANIM is already on BUSY and stays there. Only new tasks are held back, so IDLE and the second
  // job remain without work.
  Run("process off");  // the next job and node stay idle
  ScriptedNode idle = Activate("IDLE", 100);
  // The quote and braces in the name show that it comes through the JSON answer unchanged.
  Submit("B'{}", 3);
  PollCycle();
  ASSERT_EQ("BUSY\tPROCESSING\t700\tANIM\t0\t40\nIDLE\tACTIVE\t100\t\t\t0\n", Run("nodes"));
  // Parsed documents are compared, so spacing and key order don't matter. Where the plain line has
  // empty job and frame columns, the JSON must hold null.
  EXPECT_EQ(nlohmann::json::parse(R"({"nodes":[
      {"name":"BUSY","state":"PROCESSING","rating":700,"job":"ANIM","frame":0,"percent":40},
      {"name":"IDLE","state":"ACTIVE","rating":100,"job":null,"frame":null,"percent":0}]})"),
            OneDocument(Run("nodes --json")));
  ASSERT_EQ("ANIM\tProcessing\t1\t0\t0\t0\nB'{}\tWaiting\t3\t0\t0\t0\n", Run("jobs"));
  EXPECT_EQ(nlohmann::json::parse(R"({"jobs":[
      {"name":"ANIM","state":"Processing","queued":1,"rendered":0,"errors":0,"percent":0},
      {"name":"B'{}","state":"Waiting","queued":3,"rendered":0,"errors":0,"percent":0}]})"),
            OneDocument(Run("jobs --json")));
}

TEST(ConsoleShellTest, ErrorLinesStayOneLine) {
  std::ostringstream out, err;
  ConsoleShell shell(out, err);
  // The newline, the tab and the 0x7F character must each turn into one "?", so that a job name
  // can't split a message over two lines. The only newline left is the one that ends the line.
  shell.ShowErrorLine("10:20:30 #261: Can't create new job <A\nB\tC\x7F>. Job denied");
  EXPECT_EQ("10:20:30 #261: Can't create new job <A?B?C?>. Job denied\n", err.str());
  EXPECT_EQ("", out.str());
}

}  // namespace
