#pragma once
// The render-node agent's session with the master: register, activate, take
// tasks and hand their results back, register again when the master ends the
// session (it restarted, or the operator disconnected the node), and leave
// cleanly when asked to stop.
#include <cstdint>
#include <string>

#include "platform/filewatch.h"
#include "tools/vlnode/agentoptions.h"
#include "tools/vlnode/nodelink.h"
#include "tools/vlnode/packettrace.h"
#include "tools/vlnode/taskwork.h"

class Agent : private WorkMonitor {
 public:
  // `workDir`: the agent's scratch directory. Time and sleeps go through
  // platform/clock.h.
  Agent(const AgentOptions& options, const std::string& workDir);

  // Serves the master until a stop is requested. Returns the exit status.
  int Run();
  // Asks a running agent to stop; safe in a signal handler. A stop asked
  // before the agent is made is forgotten.
  static void RequestStop();

 private:
  // Registers and activates. False when the session ended first or a stop came.
  bool Register();
  // Takes tasks until the session ends or a stop comes.
  void Serve();
  void DoTask(const TaskOrder& order);
  // After message 22: waits for the master's 26 (write) or 27 (drop).
  void AwaitWrite(const TaskOutcome& outcome);
  // Sends one packet, waiting until the master has taken the previous one.
  // False when the session ended or (unless `evenWhenStopping`) a stop came.
  bool Send(std::uint16_t msg, std::uint16_t wArg, std::uint32_t dwArg, bool evenWhenStopping = false);
  // Removes the node's files so the master disconnects it.
  void Leave();
  // The link's Take and Send, each packet noted in the trace.
  NodeLink::Result Take(NetPacket& packet);
  NodeLink::Result Put(const NetPacket& packet);

  bool Check(int percent) override;
  bool Wait(int percent) override;
  // Sleeps one poll interval, less when a stop is requested or the master
  // changed NAME.IN or NAME.OUT where the file system tells.
  void Nap();
  bool Stopping() const;
  // False (and marks the session lost) once the master has deleted the node's files.
  bool SessionAlive();
  void Say(const std::string& line) const;

  AgentOptions options_;
  NodeLink link_;
  platform::FileWatch watch_;
  PacketTrace trace_;
  TaskWork work_;
  std::string lastJob_;   // the job of the last task: message 14 means this one
  bool lost_ = false;
  int registerError_ = 0;  // the last failure to register, reported once
  int reportedPercent_ = -1;
  std::uint64_t reportedAt_ = 0;  // platform::MonotonicMs() of the last report
};
