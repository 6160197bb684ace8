// The master program's start-up as an operator meets it: settings that point
// nowhere, long shared directories, the start line, the lock file of the
// exclusive-use token, and a master started in the background of a terminal.
#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "tests/e2e/farm.h"
#include "tests/node/scripted_node.h"
#include "tests/support/tempdir.h"

namespace e2e {
namespace {

using testing_support::ScriptedNode;
using testing_support::TempDir;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

std::vector<std::string> MasterArgs(const std::string& settings) {
  return {"--headless", "--settings", settings, "--tick-ms", "10"};
}

TEST(MasterStart, SettingsThatPointNowhereAreOneLineAndExitStatusOne) {
  TempDir temp;
  const std::string gone = temp.Dir() + "gone/";
  temp.Write("nodir.ini", "[Paths]\nNetPath=" + gone + "\n");
  temp.Write("nonetpath.ini", "[path]\nNetPath=" + temp.Dir() + "\n");
  const struct {
    std::string settings, line;
  } cases[] = {
      {temp.File("nodir.ini"), "Error 2(No such file or directory) opening the shared directory " + gone},
      {temp.File("missing.ini"),
       "Error 2(No such file or directory) reading the settings file " + temp.File("missing.ini")},
      {temp.File("nonetpath.ini"), "The settings file " + temp.File("nonetpath.ini") +
                                       " sets no shared directory: NetPath is missing in its [Paths] section"},
  };
  for (const auto& c : cases) {
    MasterProcess master(MasterArgs(c.settings));
    EXPECT_EQ(1, master.WaitExit(milliseconds(10000))) << c.settings;
    EXPECT_EQ(std::vector<std::string>{c.line}, Lines(master.err()));
  }
  EXPECT_FALSE(platform::FileExists(gone));
}

// Two shared directories whose paths are longer than a DOS path and alike
// in their first 79 characters and more: each master polls its own,
// whole, and neither takes the other for another copy.
TEST(MasterStart, LongSharedDirectoriesAreTakenWholeAndApart) {
  TempDir temp;
  const std::string stem = temp.Dir() + std::string(90, 'f');
  std::vector<std::unique_ptr<MasterProcess>> masters;
  std::vector<std::unique_ptr<ScriptedNode>> nodes;
  for (const char* end : {"1/", "2/"}) {
    const std::string shared = stem + end;
    ASSERT_EQ(0, platform::MakeDirectory(shared));
    const std::string settings = temp.Write(std::string("farm") + end[0] + ".ini",
                                            "[Paths]\nNetPath=" + shared + "\n");
    masters.push_back(std::make_unique<MasterProcess>(MasterArgs(settings)));
    EXPECT_EQ("", masters.back()->Ask("jobs")) << masters.back()->err();
    nodes.push_back(std::make_unique<ScriptedNode>(shared, "NODE"));
    nodes.back()->Register(300);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(WaitFor([&] { return nodes[i]->Registered(); }, [&] { masters[i]->Pump(); }))
        << masters[i]->err();
    EXPECT_TRUE(masters[i]->Running());
    EXPECT_EQ(0u, masters[i]->err().rfind("velmora: shared directory " + stem + (i ? "2/" : "1/") +
                                              ", tick 10 ms, processing jobs on, accepting jobs on\n",
                                          0))
        << masters[i]->err();
  }
}

TEST(MasterStart, StartLineTellsTheStartFlags) {
  Farm farm;
  auto master = farm.StartMaster({"--inactive"});
  master->Ask("jobs");
  EXPECT_EQ(std::vector<std::string>{"velmora: shared directory " + farm.Shared() +
                                     ", tick 10 ms, processing jobs off, accepting jobs on"},
            Lines(master->err()));
}

class ScopedRuntimeDir {
 public:
  explicit ScopedRuntimeDir(const std::string& dir) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old, had_ = true;
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ~ScopedRuntimeDir() {
    if (had_) setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(MasterStart, LockFileOfTheTokenGoesWithTheMaster) {
  TempDir runtime;
  ScopedRuntimeDir scoped(runtime.path());
  Farm farm;
  for (int run = 0; run < 2; ++run) {
    auto master = farm.StartMaster();
    EXPECT_EQ("", master->Ask("jobs")) << master->err();
    EXPECT_EQ(1u, Entries(runtime.path()).size());
    master->Send("exit");
    EXPECT_EQ(0, master->WaitExit(milliseconds(10000)));
    EXPECT_TRUE(Entries(runtime.path()).empty()) << Entries(runtime.path())[0];
  }
}

// `velmora --headless ... &` typed at an interactive shell: the master runs
// in a process group of its own that is not the terminal's foreground. What
// the operator types next belongs to the shell; the master must go on
// polling rather than be stopped for reading the terminal.
TEST(MasterStart, InTheBackgroundOfATerminalItKeepsPolling) {
  TempDir runtime;  // the master is killed: its lock file stays in here
  ScopedRuntimeDir scoped(runtime.path());
  Farm farm;
  const std::string program = MasterBinary();
  std::vector<std::string> args = MasterArgs(farm.SettingsFile());
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int report[2];
  ASSERT_EQ(0, pipe2(report, O_CLOEXEC));

  int terminal = -1;
  const pid_t session = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (session < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    GTEST_SKIP() << "no pseudo-terminal on this machine: " << std::strerror(error);
  }
  if (session == 0) {
    // The session leader stands for the shell, in the foreground; the master
    // is its background job. It reports the master's id, and 'S' if it stops.
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      execv(argv[0], argv.data());
      _exit(127);
    }
    setpgid(job, job);
    if (write(report[1], &job, sizeof job) != sizeof job) _exit(2);
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
      if (write(report[1], "S", 1) != 1) _exit(2);
      kill(job, SIGKILL);
    }
    _exit(0);
  }
  close(report[1]);
  pid_t job = -1;
  ASSERT_EQ(static_cast<ssize_t>(sizeof job), read(report[0], &job, sizeof job));
  fcntl(report[0], F_SETFL, O_NONBLOCK);
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  std::string screen;
  bool stopped = false;
  auto pump = [&] {
    char buffer[4096];
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) screen.append(buffer, got);
    char c;
    if (read(report[0], &c, 1) == 1 && c == 'S') stopped = true;
  };

  ASSERT_TRUE(WaitFor([&] { return screen.find("velmora: shared directory") != std::string::npos; }, pump))
      << screen;
  const char typed[] = "vlnode --shared /srv/farm/net --name NODE1 &\n";
  ASSERT_EQ(static_cast<ssize_t>(sizeof typed - 1), write(terminal, typed, sizeof typed - 1));
  ScriptedNode node(farm.Shared(), "NODE1");
  node.Register(300);
  EXPECT_TRUE(WaitFor([&] { return stopped || node.Registered(); }, pump)) << screen;
  EXPECT_FALSE(stopped) << "the master was stopped for reading the terminal";
  EXPECT_TRUE(node.Registered()) << screen;

  kill(job, SIGKILL);
  waitpid(session, nullptr, 0);
  close(report[0]);
  close(terminal);
}

}  // namespace
}  // namespace e2e
