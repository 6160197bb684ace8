#include "node/node.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/usererror.h"
#include "job/job.h"
#include "node/nodefilepaths.h"
#include "platform/clock.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/sharedfile.h"

Node::Node(const char* name) {
  if (name) std::memcpy(szName, name, ::strnlen(name, sizeof szName - 1));
}

Node::~Node() = default;

int Node::AttachNode() {
  // A node creates its NAME.OUT before it registers; without it it is not ready.
  if (!platform::LookUp(NodeFilePath(szName, kExtOut))) return 0;

  // NAME.IN is made here and only here; one left from an earlier session
  // means that session is still on the drive, so the attach fails.
  std::string inPath = NodeFilePath(szName, kExtIn);
  {
    platform::SharedFile in;
    int err = NodeFileExists(szName, kExtIn) ? EEXIST : in.Create(inPath, platform::SharedFile::Mode::Read);
    if (err) {
      UserError(270, err, platform::ErrorText(err), szName, inPath);
      return 0;
    }
  }

  std::string newPath = NodeFilePath(szName, kExtNew);
  NetPacket reg;
  {
    platform::SharedFile file;
    if (int err = file.Open(newPath, platform::SharedFile::Mode::ReadWrite)) {
      UserError(271, err, platform::ErrorText(err), szName, newPath);
      return 0;
    }
    unsigned char bytes[NetPacket::kSize];
    if (file.ReadAt(0, bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) {
      UserError(272, szName);
      return 0;
    }
    reg = NetPacket::FromBytes(bytes);
  }
  if (reg.wMsg != NetPacket::kRegistrationVersion) {
    UserError(273, static_cast<int>(reg.wMsg), szName);
    SendPacket(nmNetRequestsNodeDisconnect, 1, 0, nullptr, 0);
    return 0;
  }
  wRating = reg.wArg;
  dwCaps = reg.dwArg;
  wRAM = reg.RegRAM();
  wVirtMem = reg.RegVirtMem();

  if (!SendPacket(nmNetHandshakesToInactive, 0, 0, nullptr, 1)) {
    UserError(274, szName);
    return 0;
  }
  if (int err = platform::RenameFile(newPath, NodeFilePath(szName, kExtNod))) {
    UserError(275, err, platform::ErrorText(err), szName);
    return 0;
  }
  bState = INACTIVE;
  bChanged = true;
  return 1;
}

void Node::ServiceNode() {
  if (bDisconnecting) return;
  NetPacket packet;
  // Any error bit silences the node: its files are not to be trusted.
  if (bErrors == 0 && GetWaitingMessage(&packet)) ProcessMessage(&packet);
  CheckNodeCrash();
  if (DisconnectIfLost()) return;
  if (bErrors != 0) HandleNodeErr();
  if (bState == HOLDING) ServiceHolding();
  if (bState == DISCONNECT) DisconnectNode(tecUserCancel);
}

namespace {

FreeSpaceReader freeSpaceReader = nullptr;

// Free bytes of the shared drive, in 64 bits so that a drive with more than
// 4 GB free can't wrap below the reserve. Returns 0 or the errno.
int SharedDriveFreeSpace(unsigned long long& bytes) {
  std::string dir = platform::MergePath(WinApp::szNetDrive, WinApp::szNetDir, "", "");
  return freeSpaceReader ? freeSpaceReader(dir, bytes) : platform::FreeDiskSpace(dir, bytes);
}

}  // namespace

void SetFreeSpaceReader(FreeSpaceReader reader) { freeSpaceReader = reader; }

void Node::ServiceHolding() {
  if (!bHasTask) return;  // its task was taken away: nothing left to write
  if (pJob->State == jsDeleted) {
    SendPacket(nmNetRequestDumpWrite, 0, 0, nullptr, 1);
    AbortTask(tecUserCancel);
    bState = ACTIVE;
    bChanged = true;
    return;
  }
  const std::int32_t reserve = WinApp::wResDiskSpace;
  bool room = reserve < 0;  // a negative reserve: no reserve at all
  if (!room) {
    unsigned long long freeBytes = 0;
    if (int err = SharedDriveFreeSpace(freeBytes)) {
      // Free space that can't be read counts as none: the node keeps its
      // result rather than fill a drive that may be full. Reported once.
      if (!bSpaceUnknownReported_) UserError(297, err, platform::ErrorText(err), szName);
      bSpaceUnknownReported_ = true;
    } else {
      bSpaceUnknownReported_ = false;
      room = freeBytes > static_cast<unsigned long long>(reserve);
    }
  }
  if (!room) return;
  SendPacket(nmNetRequestWrite, 0, 0, nullptr, 1);
  bState = WRITING;
  bChanged = true;
  // The silence of a node that was held back is no sign of a crash: its
  // writing time counts from the permission, as a task's from its assignment.
  dwLastHeard = platform::TickSeconds();
}

void Node::ProcessMessage(NetPacket* packet) {
  const unsigned m = packet->wMsg;
  switch (bState) {
    case DISCONNECT:
      return;
    case INACTIVE:
      if (m != nmNodeActivating) return;
      bRunScheduler = 1;
      bState = ACTIVE;
      break;
    case PROCESSING:
      switch (m) {
        case nmNodeReportJobError:
          AbortTask(packet->wArg);
          bState = ACTIVE;
          break;
        case nmNodeReportTaskError:
          if (packet->wArg == tecRenderOutOfMemory) packet->dwArg = wVirtMem + 1u;
          RaiseJobMinVM(packet->dwArg);
          AbortTask(packet->wArg);
          bState = ACTIVE;
          break;
        case nmNodeTaskCompleteNeedWrite:
          RaiseJobMinVM(packet->dwArg);
          bPercent = 100;
          bState = HOLDING;
          break;
        case nmNodeTaskComplete:
          TaskComplete(packet->dwArg);
          bPercent = 100;
          bState = ACTIVE;
          break;
        case nmNodeSendsUpdatedStatus:
          bPercent = static_cast<std::uint8_t>(packet->wArg);
          break;
        default:
          UserError(288, static_cast<int>(m), szName);
          return;
      }
      break;
    case WRITING:
      switch (m) {
        case nmNodeDeactivating:
        case nmNodeDumpTaskDeactivating:
          GiveBackTask(INACTIVE);
          break;
        case nmNodeWriteComplete:
          TaskComplete(packet->dwArg);
          bState = ACTIVE;
          break;
        case nmNodeReportWriteError:
          AbortTask(packet->wArg);
          bState = ACTIVE;
          break;
        default:
          // The node keeps its state and its task: it may still report the
          // write, and if it has lost its way it goes silent and is marked
          // crashed, so the operator can take the task away.
          UserError(282, static_cast<int>(m), szName);
          break;
      }
      break;
    case HOLDING:
      if (m == nmNodeDeactivating || m == nmNodeDumpTaskDeactivating) {
        GiveBackTask(INACTIVE);
      } else {
        // Kept as it is, as for WRITING: the node is sent the write
        // permission once there is room, or its task goes back when its job
        // is deleted or it is disconnected.
        UserError(283, static_cast<int>(m), szName);
      }
      break;
    default:  // MUFFIN, REGISTER, SUBMITTING, ACTIVE, RECIEVING, RESETTING
      UserError(284, static_cast<int>(m), szName);
      bState = ACTIVE;
      break;
  }
  bChanged = true;
}

void Node::GiveBackTask(NodeState state) {
  AbortTask(tecUserCancel);
  bState = state;
}

void Node::RaiseJobMinVM(std::uint32_t mb) {
  if (bHasTask) pJob->RaiseMinVM(static_cast<std::uint16_t>(mb));
}

int Node::AssignTask(Job* job, Task& newTask) {
  const bool sameJob = jobSerial_ != 0 && job->Serial() == jobSerial_;
  const unsigned short msg = sameJob ? nmNetRequestCurrentJobTask : nmNetRequestNewJobTask;
  if (!SendPacket(msg, newTask.wProcess, newTask.lIndex, sameJob ? nullptr : job->szName, 0)) {
    UserError(269, szName);
    return 0;
  }
  pJob = job;
  jobSerial_ = job->Serial();
  bState = PROCESSING;
  task = newTask;
  bPercent = 0;
  bHasTask = true;
  bChanged = true;
  dwLastHeard = platform::TickSeconds();
  job->Log.LogTaskEvent('A', static_cast<long>(task.lIndex), task.wProcess, szName, 0);
  return 1;
}

// A report for a task the node no longer holds (a late packet after the task
// was taken away) changes nothing, so a job is never touched through a stale
// or null pointer.
void Node::AbortTask(unsigned short code) {
  if (!bHasTask) return;
  // "Frame not found" because an input the master counts as written is gone:
  // its producer runs again and this task waits for it, given back as a
  // cancel (so a restart reads it as queued, not failed).
  if (code == tecFrameNotFound && pJob->RequeueLostInputs(task)) code = tecUserCancel;
  if (code == tecLacksCapabilities) {
    if (const Job::sProcInfo* proc = pJob->_proc(task.wProcess)) refusedTypes_.push_back(static_cast<std::uint16_t>(proc->type));
  }
  pJob->TaskGivenBack(task, code, szName);
  pJob->Log.LogTaskEvent('E', static_cast<long>(task.lIndex), task.wProcess, szName, code);
  pJob = nullptr;
  jobSerial_ = 0;
  bHasTask = false;
  bChanged = true;
  bRunScheduler = 1;
}

int Node::TaskComplete(unsigned long cpuSeconds) {
  if (!bHasTask) return 1;
  // The completion is in the log file before TaskDone deletes the outputs it
  // frees: a master killed between the two finds the task done when it
  // restarts, and frees them then. The record goes to the file in one write
  // call, which a killed process can't lose; it is not synced, as that would
  // cost a disk flush per task to guard against a power cut, not a crash of
  // the master (a completion lost that way is made good by running it again).
  pJob->Log.LogTaskEvent('C', static_cast<long>(task.lIndex), task.wProcess, szName, cpuSeconds);
  pJob->TaskCompleted(task, static_cast<std::uint32_t>(cpuSeconds), szName);
  // pJob stays, so the next task of the same job goes out as "current job".
  bHasTask = false;
  bChanged = true;
  bRunScheduler = 1;
  return 1;
}

void Node::HandleNodeErr() {
  if (!(bErrors & errGone)) return;
  bState = DISCONNECT;
  bErrors = 0;
  bChanged = true;
}

void Node::DisconnectNode(unsigned short code) { EndSession(code, NodeFileSet::All); }

// The node itself did not fail the task: it goes back to waiting (code 7),
// as for any session that ends. The new session's NAME.NEW and NAME.OUT stay.
void Node::RegisteredAgain() { EndSession(tecUserCancel, NodeFileSet::MadeByMaster); }

void Node::EndSession(unsigned short code, NodeFileSet files) {
  bDisconnecting = true;
  if (bHasTask) AbortTask(code);
  // No longer ACTIVE, so no scheduling step offers it a task before it goes.
  bState = DISCONNECT;
  DeleteNodeFiles(szName, files);
}

std::uint32_t Node::CrashTimeout() const {
  // A rating of 0 would divide by zero; such a node counts as the slowest
  // rating there is, 1, so it is never judged crashed early.
  std::uint32_t timeout = kCrashTimeoutScale / (wRating ? wRating : 1u);
  return timeout < kMinCrashTimeout ? kMinCrashTimeout : timeout;
}

bool Node::TakesType(std::uint16_t type) const {
  if (std::find(refusedTypes_.begin(), refusedTypes_.end(), type) != refusedTypes_.end()) return false;
  if (!(dwCaps & capDeclares)) return true;
  switch (type) {
    case ttNetToDisk:
    case ttDiskToNet:
    case ttNetToMovie: return (dwCaps & capStores) != 0;
    case ttNetToVtr:
    case ttVtrToNet: return (dwCaps & capRecords) != 0;
    default: return true;
  }
}

bool Node::Working() const { return bState == PROCESSING || bState == RECIEVING || bState == WRITING; }

std::uint32_t Node::SilentSeconds() const { return platform::TickSeconds() - dwLastHeard; }

int Node::CheckNodeCrash() {
  const bool was = bCrashed;
  bCrashed = Working() && SilentSeconds() > CrashTimeout();
  if (bCrashed != was) bChanged = true;
  if (bCrashed && !was) UserError(306, szName, static_cast<unsigned long>(SilentSeconds()));
  return bCrashed;
}

bool Node::DisconnectIfLost() {
  const std::uint32_t limit = WinApp::dwLostNodeSec;
  if (limit == 0 || !bHasTask || !Working() || SilentSeconds() <= limit) return false;
  UserError(307, szName, static_cast<unsigned long>(SilentSeconds()));
  DisconnectNode(tecUserCancel);
  return true;
}
