// The control socket on a temporary path, with commands answered by the
// test: framing, several clients, clients that go away, the socket file's
// mode, refusal and removal.
#include "console/controlsocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>

#include "core/commands.h"
#include "platform/controlanswer.h"
#include "platform/files.h"
#include "tests/support/tempdir.h"

namespace {

// A client of the socket, read without blocking so the test can serve the
// master's side in between.
class Client {
 public:
  explicit Client(const std::string& path) : fd_(platform::ConnectUnixSocket(path)) {}
  ~Client() { Close(); }
  bool Connected() const { return fd_ >= 0; }
  void Send(const std::string& text) { ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd_, text.data(), text.size())); }
  // Reads what has come; false once the master closed the connection.
  bool Read() {
    char buffer[65536];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
    return got != 0;
  }
  // Takes the first whole answer out of what has come.
  bool TakeAnswer(std::string& answer) {
    if (!platform::TakeAnswer(received, answer)) return false;
    received.erase(0, answer.size() + 1);
    return true;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  std::string received;

 private:
  int fd_;
};

class ControlSocketTest : public ::testing::Test {
 protected:
  ControlSocketTest() {
    std::string problem;
    control = ControlSocket::Open(path, problem);
    EXPECT_TRUE(control) << problem;
  }
  // Serves until `client` has its next answer, at most `rounds` times.
  std::string AnswerFor(Client& client, int rounds = 100) {
    std::string answer;
    for (int i = 0; i < rounds && !client.TakeAnswer(answer); ++i) {
      control->Serve(run);
      client.Read();
    }
    return answer;
  }

  testing_support::TempDir dir;
  const std::string path = dir.File("ctl");
  std::vector<std::string> ran;  // the commands run, in order
  std::size_t bigAnswer = 4 << 20;
  ControlSocket::Runner run = [this](const std::string& line, std::ostream& out) {
    ran.push_back(line);
    if (line == "exit") return cmdEndProgram;
    if (line == "big") out << std::string(bigAnswer - 1, 'x') << '\n';
    else if (!line.empty()) out << "answer to " << line << '\n';
    return cmdDone;
  };
  std::unique_ptr<ControlSocket> control;
};

TEST_F(ControlSocketTest, SocketFileIsForOwnerAndGroupAndGoesWithTheMaster) {
  struct stat st {};
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(0660u, st.st_mode & 07777);
  control.reset();
  EXPECT_NE(0, lstat(path.c_str(), &st));
}

TEST_F(ControlSocketTest, TwoClientsGetTheirOwnAnswersOneCommandAtATime) {
  Client a(path), b(path);
  ASSERT_TRUE(a.Connected() && b.Connected());
  a.Send("one\ntwo\n\nthree");  // "three" runs once its line is whole
  b.Send("four\n");
  control->Serve(run);
  EXPECT_EQ(2u, ran.size());  // one command of each client per call
  EXPECT_TRUE(control->CommandWaiting());
  EXPECT_EQ("answer to one\n", AnswerFor(a));
  EXPECT_EQ("answer to four\n", AnswerFor(b));
  EXPECT_EQ("answer to two\n", AnswerFor(a));
  EXPECT_EQ("", AnswerFor(a));  // an empty line: the marker alone
  EXPECT_EQ("", AnswerFor(a, 5));  // "three" waits for its line end
  EXPECT_EQ(4u, ran.size());
  a.Send(" more\n");
  EXPECT_EQ("answer to three more\n", AnswerFor(a));
  EXPECT_EQ(2u, control->Clients());
  b.Close();
  AnswerFor(a, 3);
  EXPECT_EQ(1u, control->Clients());
}

TEST_F(ControlSocketTest, ClientGoneInTheMiddleOfAnAnswerCostsOnlyItself) {
  Client gone(path), stays(path);
  gone.Send("big\n");
  control->Serve(run);  // the answer is far larger than the socket takes at once
  ASSERT_TRUE(gone.Read());
  ASSERT_LT(gone.received.size(), bigAnswer);
  gone.Close();
  stays.Send("status\n");
  EXPECT_EQ("answer to status\n", AnswerFor(stays));
  EXPECT_EQ(1u, control->Clients());
  EXPECT_EQ((std::vector<std::string>{"big", "status"}), ran);
}

TEST_F(ControlSocketTest, SlowReaderGetsItsWholeAnswerBeforeItsNextCommandRuns) {
  Client slow(path);
  slow.Send("big\nnext\n");
  for (int i = 0; i < 3; ++i) control->Serve(run);
  EXPECT_EQ(1u, ran.size());  // most of the answer still waits in the master
  std::string answer;
  for (int i = 0; i < 10000 && !slow.TakeAnswer(answer); ++i) {
    control->Serve(run);
    if (i % 10 == 0) slow.Read();  // reads now and then
  }
  EXPECT_EQ(bigAnswer, answer.size());
  EXPECT_EQ("answer to next\n", AnswerFor(slow));
}

TEST_F(ControlSocketTest, ExitEndsServingAndItsAnswerIsSent) {
  Client a(path), b(path);
  a.Send("exit\n");
  b.Send("after\n");
  EXPECT_EQ(cmdEndProgram, control->Serve(run));
  EXPECT_EQ((std::vector<std::string>{"exit"}), ran);
  control.reset();
  std::string answer;
  a.Read();
  EXPECT_TRUE(a.TakeAnswer(answer));
  EXPECT_EQ("", answer);
}

TEST_F(ControlSocketTest, OverlongLineIsRefusedAndTheClientClosed) {
  Client a(path);
  a.Send(std::string(5000, 'y'));
  EXPECT_EQ(0u, AnswerFor(a).rfind("error: command line longer than", 0));
  EXPECT_TRUE(ran.empty());
  bool open = true;
  for (int i = 0; i < 10 && open; ++i) {
    control->Serve(run);
    open = a.Read();
  }
  EXPECT_FALSE(open);
  EXPECT_EQ(0u, control->Clients());
}

TEST(ControlSocketOpen, RefusesAnyFileButAStaleSocket) {
  testing_support::TempDir dir;
  std::string problem;
  // A socket file no one accepts on, as a killed master leaves it.
  const std::string stale = dir.File("stale");
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
    ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    close(fd);
  }
  EXPECT_TRUE(ControlSocket::Open(stale, problem)) << problem;

  std::unique_ptr<ControlSocket> live = ControlSocket::Open(dir.File("live"), problem);
  ASSERT_TRUE(live);
  dir.Write("file", "keep");
  platform::MakeDirectory(dir.File("dir"));
  ASSERT_EQ(0, symlink(dir.File("live").c_str(), dir.File("link").c_str()));
  for (const std::string& name : std::vector<std::string>{"live", "file", "dir", "link", std::string(200, 'n')}) {
    SCOPED_TRACE(name);
    problem.clear();
    EXPECT_FALSE(ControlSocket::Open(dir.File(name), problem));
    EXPECT_NE("", problem);
  }
  EXPECT_EQ("keep", dir.Read("file"));
  Client stillServed(dir.File("live"));
  EXPECT_TRUE(stillServed.Connected());
}

}  // namespace
