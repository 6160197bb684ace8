#include "tools/vlnode/agent.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "node/nodefiles.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

volatile sig_atomic_t gStop = 0;

// A progress report at least this often keeps a long task from looking
// silent (the master marks a node crashed that it has not heard from).
constexpr std::uint64_t kHeartbeatMs = 30000;
// How long a leaving agent waits for the master to delete its files.
constexpr std::uint64_t kLeaveWaitMs = 3000;

// Watches a file from Start on until it goes.
class WatchWhileWaiting {
 public:
  WatchWhileWaiting(platform::FileWatch& watch, std::string path) : watch_(watch), path_(std::move(path)) {}
  WatchWhileWaiting(const WatchWhileWaiting&) = delete;
  WatchWhileWaiting& operator=(const WatchWhileWaiting&) = delete;
  ~WatchWhileWaiting() {
    if (on_) watch_.Forget(path_);
  }
  // True when the watch starts now.
  bool Start() {
    if (on_) return false;
    watch_.Watch(path_);
    return on_ = true;
  }

 private:
  platform::FileWatch& watch_;
  std::string path_;
  bool on_ = false;
};

std::string JobNameOf(const NetPacket& packet) {
  return std::string(packet.szJobName, strnlen(packet.szJobName, sizeof packet.szJobName));
}

}  // namespace

Agent::Agent(const AgentOptions& options, const std::string& workDir)
    : options_(options),
      link_(options.shared, options.name),
      watch_(options.shared),
      work_(options_, platform::MergePath("", workDir, "stage", "")) {
  gStop = 0;  // a stop asked of an earlier agent of this process is not for this one
  // The master puts its packets into NAME.IN; NAME.OUT is watched only while
  // a packet waits for the master to empty it (Send), since every change
  // the master makes to a watched file costs it a wake-up of the agent.
  watch_.Watch(link_.Path(kExtIn));
}

void Agent::RequestStop() { gStop = 1; }

bool Agent::Stopping() const { return gStop != 0; }

void Agent::Say(const std::string& line) const {
  if (options_.quiet) return;
  std::printf("vlnode %s: %s\n", options_.name.c_str(), line.c_str());
  std::fflush(stdout);
}

void Agent::Nap() {
  // Short steps, so a stop request is noticed quickly.
  for (std::uint64_t end = platform::MonotonicMs() + options_.pollMs; !Stopping();) {
    const std::uint64_t now = platform::MonotonicMs();
    if (now >= end) break;
    if (watch_.Wait(static_cast<std::uint32_t>(std::min<std::uint64_t>(end - now, 50)))) break;
  }
}

bool Agent::SessionAlive() {
  if (!lost_ && !link_.Alive()) lost_ = true;
  return !lost_;
}

NodeLink::Result Agent::Take(NetPacket& packet) {
  const NodeLink::Result result = link_.Take(packet);
  if (result == NodeLink::Result::Done) trace_.Note(true, packet.wMsg);
  return result;
}

NodeLink::Result Agent::Put(const NetPacket& packet) {
  const NodeLink::Result result = link_.Send(packet);
  if (result == NodeLink::Result::Done) trace_.Note(false, packet.wMsg);
  return result;
}

int Agent::Run() {
  if (!options_.trace.empty()) {
    if (int err = trace_.Open(options_.trace)) {
      std::fprintf(stderr, "vlnode %s: can't open the trace %s: %s\n", options_.name.c_str(),
                   options_.trace.c_str(), std::strerror(err));
      return 1;
    }
  }
  // A delivery cut short by a kill leaves hidden temporary files in the job
  // folders of a store root and in their numbered folders.
  for (const std::string* root : {&options_.store, &options_.vtr})
    if (!root->empty()) platform::RemoveReplaceLeftovers(*root, 2);
  while (!Stopping()) {
    if (lost_) {
      Say("the master ended the session; registering again");
      lost_ = false;
      Nap();
      continue;
    }
    if (Register()) Serve();
  }
  Leave();
  return 0;
}

bool Agent::Register() {
  NetPacket registration;
  registration.Set(NetPacket::kRegistrationVersion, options_.rating, RegistrationCaps(options_), nullptr);
  registration.szJobName[0] = static_cast<char>(options_.ram);
  registration.szJobName[1] = static_cast<char>(options_.vm);
  if (int err = link_.Register(registration)) {
    // Retried every poll interval; the same failure is reported only once.
    if (err != registerError_)
      std::fprintf(stderr, "vlnode %s: can't register in %s: %s\n", options_.name.c_str(),
                   options_.shared.c_str(), std::strerror(err));
    registerError_ = err;
    Nap();
    return false;
  }
  registerError_ = 0;
  Say("registering");
  while (!Stopping()) {
    if (!SessionAlive()) return false;
    NetPacket packet;
    if (Take(packet) == NodeLink::Result::Done) {
      if (packet.wMsg == nmNetHandshakesToInactive) {
        Say("registered; activating");
        return Send(nmNodeActivating, 0, 0);
      }
      // Anything else (message 5: refused) is followed by the deletion of
      // the node's files, and the agent registers again.
      Say("message " + std::to_string(packet.wMsg) + " while registering");
    }
    Nap();
  }
  return false;
}

void Agent::Serve() {
  while (!Stopping() && SessionAlive()) {
    NetPacket packet;
    if (Take(packet) == NodeLink::Result::Done) {
      if (packet.wMsg == nmNetRequestNewJobTask || packet.wMsg == nmNetRequestCurrentJobTask) {
        if (packet.wMsg == nmNetRequestNewJobTask) lastJob_ = JobNameOf(packet);
        DoTask(TaskOrder{lastJob_, packet.wArg, packet.dwArg});
        continue;
      }
      Say("ignoring message " + std::to_string(packet.wMsg));
    }
    Nap();
  }
}

void Agent::DoTask(const TaskOrder& order) {
  Say("task " + order.job + " process " + std::to_string(order.process) + " frame " +
      std::to_string(order.frame));
  reportedPercent_ = 0;
  reportedAt_ = platform::MonotonicMs();
  TaskOutcome outcome = work_.Run(order, *this);
  switch (outcome.kind) {
    case TaskOutcome::Kind::Abandoned:
      // Stopping or disconnected: leaving gives the task back.
      return;
    case TaskOutcome::Kind::JobError:
    case TaskOutcome::Kind::TaskError:
      Say("task failed with error " + std::to_string(outcome.code));
      Send(outcome.kind == TaskOutcome::Kind::JobError ? nmNodeReportJobError : nmNodeReportTaskError,
           outcome.code, 0);
      return;
    case TaskOutcome::Kind::Completed:
      Send(nmNodeTaskComplete, 0, outcome.cpuSeconds);
      return;
    case TaskOutcome::Kind::NeedsWrite:
      if (Send(nmNodeTaskCompleteNeedWrite, 0, outcome.vmMB)) AwaitWrite(outcome);
      return;
  }
}

void Agent::AwaitWrite(const TaskOutcome& outcome) {
  while (SessionAlive()) {
    if (Stopping()) {
      // Deactivating gives the task back; the master takes it while holding.
      Send(nmNodeDeactivating, 0, 0, true);
      return;
    }
    NetPacket packet;
    if (Take(packet) == NodeLink::Result::Done) {
      if (packet.wMsg == nmNetRequestWrite) {
        if (std::uint16_t code = work_.WriteOutputs()) {
          Say("writing the result failed with error " + std::to_string(code));
          Send(nmNodeReportWriteError, code, 0, true);
        } else {
          Send(nmNodeWriteComplete, 0, outcome.cpuSeconds, true);
        }
        return;
      }
      if (packet.wMsg == nmNetRequestDumpWrite) {
        Say("the master dropped the result");
        return;
      }
      Say("ignoring message " + std::to_string(packet.wMsg));
    }
    Nap();
  }
}

bool Agent::Send(std::uint16_t msg, std::uint16_t wArg, std::uint32_t dwArg, bool evenWhenStopping) {
  NetPacket packet;
  packet.Set(msg, wArg, dwArg, nullptr);
  const std::uint64_t stopDeadline = platform::MonotonicMs() + kLeaveWaitMs;
  WatchWhileWaiting out(watch_, link_.Path(kExtOut));
  while (SessionAlive()) {
    if (Stopping() && (!evenWhenStopping || platform::MonotonicMs() > stopDeadline)) return false;
    switch (Put(packet)) {
      case NodeLink::Result::Done:
        return true;
      case NodeLink::Result::Gone:
        lost_ = true;
        return false;
      default:
        break;  // the master has not yet taken the previous packet
    }
    // Looked at once more right after the watch is taken: the master may
    // have emptied the file in between.
    if (out.Start()) continue;
    Nap();
  }
  return false;
}

bool Agent::Check(int percent) {
  if (Stopping() || !SessionAlive()) return false;
  const std::uint64_t now = platform::MonotonicMs();
  if (percent != reportedPercent_ || now - reportedAt_ >= kHeartbeatMs) {
    NetPacket packet;
    packet.Set(nmNodeSendsUpdatedStatus, static_cast<std::uint16_t>(std::clamp(percent, 0, 100)), 0, nullptr);
    // Never waits: a report the master has not yet read is simply not followed
    // by another until it has.
    if (Put(packet) == NodeLink::Result::Done) {
      reportedPercent_ = percent;
      reportedAt_ = now;
    }
  }
  return true;
}

bool Agent::Wait(int percent) {
  Nap();
  return Check(percent);
}

void Agent::Leave() {
  // A last packet (the deactivation, a result) is left for the master to
  // take first. Then, without NAME.OUT, the master disconnects the node in
  // its next cycle, giving back a task it still holds, and deletes the other
  // files.
  auto waitWhile = [](const std::function<bool()>& condition) {
    for (const std::uint64_t deadline = platform::MonotonicMs() + kLeaveWaitMs;
         condition() && platform::MonotonicMs() < deadline;)
      platform::SleepMs(20);
  };
  waitWhile([&] { return !lost_ && !link_.OutEmpty(); });
  link_.Leave();
  waitWhile([&] { return link_.Accepted(); });
  link_.RemoveLeftovers();
  Say("disconnected");
}
