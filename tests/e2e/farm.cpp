/*
 * Plays a small render farm around a real master process: a shared directory with settings,
 * simulated nodes and submitted jobs. Nodes and master talk through packet files in that
 * directory, so a test has to call StepNodes repeatedly for anything to move. Each step of a node
 * sends at most one queued reply and takes at most one packet, whose handling queues further
 * replies. The tasks received and finished are recorded for the test to compare.
 */
#include "tests/e2e/farm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "job/jobpaths.h"
#include "job/jobstate.h"
#include "node/netpacket.h"

namespace e2e {

FarmNode::FarmNode(const std::string& dir, const std::string& name, std::uint16_t rating,
                   std::uint32_t caps, Finish finish)
    : files(dir, name), rating(rating), caps(caps), finish(finish), dir_(dir) {}

void FarmNode::Register(std::uint16_t version) { files.Register(rating, caps, 16, 64, version); }

// Acts as a node program started afresh: its files are removed before registering, and queued
// replies, the task in hand and the remembered job name are forgotten. The records kept for the
// test stay.
void FarmNode::Reregister() {
  for (const char* ext : {"IN", "OUT", "NEW", "NOD"}) std::filesystem::remove(files.Path(ext));
  outbox_.clear();
  current.reset();
  lastJob_.clear();
  Register();
}

// The output directory must exist by now, since ofstream creates no directories.
void FarmNode::WriteOutput(const Assignment& task) {
  const std::string dir = dir_ + task.job + "/" + ProcessDirName(task.process) + "/" + OutputDirName(1);
  std::ofstream(dir + "/" + OutputFileBase(task.frame) + ".TGA") << "frame " << task.frame;
}

// Needs a task in hand; it is copied to the record before being cleared.
void FarmNode::Finished() {
  finished.push_back(*current);
  current.reset();
}

void FarmNode::Step() {
  // A reply leaves the queue only once Send succeeds. Otherwise it is tried again at the next
  // step, which keeps the replies in order.
  if (!outbox_.empty() && files.Send(outbox_.front().msg, outbox_.front().wArg, outbox_.front().dwArg))
    outbox_.pop_front();
  // NAME.IN is opened only when it holds a packet, as a node does: the master
  // writes it only while it is empty, so their locks never meet.
  std::error_code ec;
  // For a missing file the size comes back as a huge value, not 0, so the error code has to be
  // checked as well.
  if (std::filesystem::file_size(files.Path("IN"), ec) == 0 || ec) return;
  std::optional<NetPacket> packet = files.Take();
  if (!packet) return;
  received.push_back(packet->wMsg);
  switch (packet->wMsg) {
    case nmNetHandshakesToInactive:
      outbox_.push_back({nmNodeActivating, 0, 0});
      break;
    case nmNetRequestNewJobTask:
    case nmNetRequestCurrentJobTask: {
      // A request for the current job carries on with the name remembered from the last new-job
      // request. The name is read with a bound, as it could fill its field without a terminating
      // zero.
      if (packet->wMsg == nmNetRequestNewJobTask)
        lastJob_.assign(packet->szJobName, ::strnlen(packet->szJobName, sizeof packet->szJobName));
      current = Assignment{lastJob_, packet->wArg, packet->dwArg};
      tasks.push_back(*current);
      if (finish == Finish::Hold) {
        outbox_.push_back({nmNodeSendsUpdatedStatus, 10, 0});
      } else if (finish == Finish::Complete) {
        outbox_.push_back({nmNodeSendsUpdatedStatus, 50, 0});
        outbox_.push_back({nmNodeTaskComplete, 0, cpuSeconds});
        Finished();
      } else {
        // The task stays in hand until the master either requests the write or has it dumped.
        outbox_.push_back({nmNodeTaskCompleteNeedWrite, 0, 0});
      }
      break;
    }
    case nmNetRequestWrite:
      // A write request with no task in hand, for instance after a dump, is ignored.
      if (current) {
        WriteOutput(*current);
        outbox_.push_back({nmNodeWriteComplete, 0, cpuSeconds});
        Finished();
      }
      break;
    case nmNetRequestDumpWrite:
      // A dumped task stays in the list of tasks received but is not added to the finished ones.
      current.reset();
      break;
    default:
      break;
  }
}

Farm::Farm() {
  std::filesystem::create_directory(Shared());
  temp.Write("velmora.ini", "[Paths]\nNetPath=" + Shared() +
                                "\n[Misc]\nRsvSpace=0\nAgeLogs=0\n");
}

std::unique_ptr<MasterProcess> Farm::StartMaster(const std::vector<std::string>& extra) {
  std::vector<std::string> args{"--headless", "--settings", SettingsFile(), "--tick-ms", "10"};
  args.insert(args.end(), extra.begin(), extra.end());
  return std::make_unique<MasterProcess>(args);
}

FarmNode& Farm::AddNode(const std::string& name, std::uint16_t rating, std::uint32_t caps,
                        Finish finish) {
  // Nodes are held by pointer, so references returned earlier stay valid when the vector grows.
  nodes.push_back(std::make_unique<FarmNode>(Shared(), name, rating, caps, finish));
  return *nodes.back();
}

void Farm::StepNodes() {
  for (auto& node : nodes) node->Step();
}

void Farm::Submit(const std::string& name, const jobwriter::JobSpec& job) {
  std::filesystem::create_directory(Shared() + name);
  // The notice follows the complete job file, so its reader finds the job in place. If writing
  // fails, the assertion returns before any notice is given.
  ASSERT_EQ(0, jobwriter::WriteJobFile(Shared() + name + "/" + name + ".JOB", job));
  Notice(name);
}

void Farm::Notice(const std::string& name) { Write(name + ".JBN", ""); }

void Farm::Write(const std::string& pathInShared, const std::string& data) const {
  std::ofstream(Shared() + pathInShared, std::ios::binary | std::ios::trunc) << data;
}

std::string Farm::Read(const std::string& pathInShared) const {
  std::ifstream in(Shared() + pathInShared, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool Farm::Exists(const std::string& pathInShared) const {
  return std::filesystem::exists(Shared() + pathInShared);
}

std::vector<std::string> Farm::EventRecords(const std::string& job) const {
  std::vector<std::string> records;
  std::istringstream in(EventLog(job));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) records.push_back(line);
  }
  return records;
}

// Chains two render processes and a store, each taking the same frames from the one before; the
// store is the goal. Last frames are inclusive, so 4 frames run from 0 to 3 and make 12 tasks. The
// count must be at least 1, as the subtraction is unsigned.
jobwriter::JobSpec ThreeProcessJob(std::uint32_t frames) {
  jobwriter::JobSpec job;
  job.minVM = 16;
  job.submitter = "ALICE";
  jobwriter::ProcessSpec render, composite, store;
  render.last = composite.last = store.last = frames - 1;
  render.type = composite.type = ttRender;
  store.type = ttNetToDisk;
  composite.inputs.push_back(jobwriter::Linear(0, 1, 0, frames - 1));
  store.inputs.push_back(jobwriter::Linear(1, 1, 0, frames - 1));
  job.processes = {render, composite, store};
  job.goalProcess = 2;
  job.goalLast = frames - 1;
  return job;
}

}  // namespace e2e
