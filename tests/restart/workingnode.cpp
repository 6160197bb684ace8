/*
 * Plays one render node's side of the packet exchange, one call of Step at a time. Work turns a
 * task into files on disk and a result packet, and outbox_ holds that packet until Send accepts
 * it. job_ carries the job name from one packet to the next, so Register has to clear it along
 * with the queue before a new session.
 */
#include "tests/restart/workingnode.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "job/jobfile.h"
#include "job/jobpaths.h"
#include "job/jobstate.h"
#include "node/netpacket.h"
#include "node/nodefiles.h"

namespace farmtest {

namespace {

constexpr std::uint32_t kCpuSeconds = 5;

}  // namespace

// files_ is declared before shared_, so it reads shared before the move empties it; swapping the
// two members would break this.
WorkingNode::WorkingNode(std::string shared, std::string name, std::string store)
    : files_(shared, std::move(name)), shared_(std::move(shared)), store_(std::move(store)) {}

void WorkingNode::Register() {
  for (const char* ext : {kExtIn, kExtOut, kExtNew, kExtNod}) std::filesystem::remove(files_.Path(ext));
  outbox_.clear();
  job_.clear();
  files_.Register(/*rating=*/500);
}

std::string WorkingNode::StoredFrame(const std::string& job, std::uint32_t frame) const {
  return store_ + "/" + job + "." + std::to_string(frame);
}

void WorkingNode::Step() {
  // At most one packet leaves per call, and it stays at the front when Send returns false. An
  // answer queued below goes out in a later call at the earliest.
  if (!outbox_.empty() && files_.Send(outbox_.front().msg, outbox_.front().wArg, outbox_.front().dwArg))
    outbox_.pop_front();
  std::error_code ec;
  // A missing file sets ec, an empty one has size 0; both mean there is nothing to take yet.
  if (std::filesystem::file_size(files_.Path(kExtIn), ec) == 0 || ec) return;
  std::optional<NetPacket> packet = files_.Take();
  if (!packet) return;
  switch (packet->wMsg) {
    case nmNetHandshakesToInactive:
      outbox_.push_back({nmNodeActivating, 0, 0});
      break;
    case nmNetRequestNewJobTask:
      // The name may fill the whole array without a terminator, hence the bounded length.
      job_.assign(packet->szJobName, ::strnlen(packet->szJobName, sizeof packet->szJobName));
      [[fallthrough]];
    case nmNetRequestCurrentJobTask:
      outbox_.push_back(Work(job_, Task{packet->wArg, packet->dwArg}));
      break;
    default:
      break;
  }
}

WorkingNode::Packet WorkingNode::Work(const std::string& job, const Task& task) {
  const std::string jobDir = shared_ + job + "/";
  const auto outputFile = [&jobDir](std::uint16_t process, std::uint16_t output, std::uint32_t index) {
    return jobDir + ProcessDirName(process) + "/" + OutputDirName(output) + "/" + OutputFileBase(index) + ".TGA";
  };
  VL_JobFile file((jobDir + job + ".JOB").c_str());
  char reqNode[9];
  std::uint32_t first = 0, last = 0, inputs = 0, type = 0;
  std::uint16_t outputs = 0;
  file.process(task.wProcess, reqNode, first, last, inputs, outputs, type);
  bool found = true;
  if (failOnce && failOnce->wProcess == task.wProcess && failOnce->lIndex == task.lIndex) {
    // Cleared before the answer, so a retry of the same task succeeds if its inputs exist.
    failOnce.reset();
    found = false;
  }
  for (std::uint32_t k = 0; found && k < inputs; ++k) {
    const VL_Input in = file.processInput(task.wProcess, k, task.lIndex);
    // An input that is not valid or has output 0 is not looked up as a file.
    if (in.bValid && in.wOutput != 0) found = std::filesystem::exists(outputFile(in.wProcess, in.wOutput, in.lIndex));
  }
  if (!found) {
    ++framesNotFound;
    return {nmNodeReportTaskError, tecFrameNotFound, 0};
  }
  // Unlike failOnce this stays set, and it holds back only the output files: a Net-to-Disk frame
  // is still stored.
  const bool writes = !neverWrites || neverWrites->wProcess != task.wProcess || neverWrites->lIndex != task.lIndex;
  for (std::uint16_t o = 1; writes && o <= outputs; ++o) std::ofstream(outputFile(task.wProcess, o, task.lIndex)) << "frame";
  if (type == ttNetToDisk) {
    std::filesystem::create_directories(store_);
    std::ofstream(StoredFrame(job, task.lIndex)) << "frame";
  }
  return {nmNodeTaskComplete, 0, kCpuSeconds};
}

}  // namespace farmtest
