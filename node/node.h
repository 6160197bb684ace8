#pragma once
// The master's side of the conversation with one render node: its
// registration values, its session state, the task it works on, when it was
// last heard from and the errors on its files. The node container services
// every node once per poll cycle.
#include <cstdint>
#include <string>
#include <vector>

#include "base/list.h"
#include "job/task.h"
#include "node/netpacket.h"
#include "node/nodefilepaths.h"

class Job;

// Session states; the display text of state s is string 160 + s.
enum NodeState : std::uint8_t {
  MUFFIN = 0,      // created, not yet attached
  REGISTER = 1,    // not entered by the master
  DISCONNECT = 2,  // the session has ended (a file vanished, or it was disconnected)
  INACTIVE = 3,    // registered; takes no tasks
  SUBMITTING = 4,  // not entered by the master
  ACTIVE = 5,      // idle; may be given a task
  PROCESSING = 6,  // rendering a task
  RECIEVING = 7,   // not entered by the master; a working state for the crash check
  WRITING = 8,     // allowed to write its result to the shared drive
  HOLDING = 9,     // finished rendering; waits for room on the shared drive
  RESETTING = 10,  // not entered by the master
};

constexpr int NodeStateString(unsigned state) { return 160 + static_cast<int>(state); }
// The display text of a node whose crashed flag is set, in place of its state's.
constexpr int kCrashedStateString = 174;

// Link error bits of Node::bErrors.
enum NodeLinkError : std::uint8_t {
  errInBusy = 0x01,      // NAME.IN not empty or not openable (loud sends only)
  errGone = 0x02,        // NAME.IN or NAME.OUT does not exist
  errOutAccess = 0x04,   // NAME.OUT can't be opened or cut to length 0
  errShortWrite = 0x08,  // fewer than 17 bytes written to NAME.IN
  errShortRead = 0x10,   // fewer than 17 bytes read from a non-empty NAME.OUT
};

// A silent node in a working state is marked crashed after this many seconds
// at a rating of 700 or more; slower nodes get proportionally longer.
constexpr std::uint32_t kMinCrashTimeout = 300;
constexpr std::uint32_t kCrashTimeoutScale = 700 * 300;

// Reads the free bytes of the directory `dir`'s drive; returns 0 or errno.
using FreeSpaceReader = int (*)(const std::string& dir, unsigned long long& bytes);
// Installs the reader the HOLDING check uses (tests give a fixed figure);
// null restores platform::FreeDiskSpace.
void SetFreeSpaceReader(FreeSpaceReader reader);

class Node : public cDListItem {
 public:
  explicit Node(const char* name);
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Redraws the node's window; a node without a window has nothing to draw.
  virtual void UpdateDisplay(int /*erase*/) {}

  // The registration handshake. Returns 1 when the registration is accepted.
  int AttachNode();
  // Takes at most one waiting packet and advances the session; once per cycle.
  void ServiceNode();
  // Sends the task to the node. Returns 1 when it was sent; the job marks the
  // task assigned only then.
  int AssignTask(Job* job, Task& task);
  // Gives the task back to its job with `code` (a task error code). Both
  // this and TaskComplete do nothing when the node holds no task.
  void AbortTask(unsigned short code);
  // Completes the task with the node's CPU seconds. Always 1.
  int TaskComplete(unsigned long cpuSeconds);
  void ProcessMessage(NetPacket* packet);
  void HandleNodeErr();
  // Gives the task back with `code` and deletes the node's files; the node
  // container removes the node in its next display or clean-up step.
  void DisconnectNode(unsigned short code);
  // The node registered again under its name, so the session this object
  // holds is over: its task goes back to waiting, the files the master made
  // for it are deleted and the object is removed as a disconnected one. The
  // new registration stays for the next search, where a new node takes it.
  void RegisteredAgain();
  // Marks an overdue working node crashed, with one error line when the flag
  // is set. Returns the crashed flag.
  int CheckNodeCrash();
  // The string number of the state as shown to the operator.
  int StateString() const { return bCrashed ? kCrashedStateString : NodeStateString(bState); }

  // Writes one packet into NAME.IN. Returns 1 when all 17 bytes were written.
  // A quiet send reports and marks nothing when NAME.IN is full or locked.
  int SendPacket(unsigned short msg, unsigned short wArg, unsigned long dwArg,
                 const char* jobName, int quiet);
  // Takes the packet waiting in NAME.OUT. Returns 1 when one was taken.
  int GetWaitingMessage(NetPacket* packet);

  // The crash time-out of this node in seconds.
  std::uint32_t CrashTimeout() const;
  // Whether the node may be offered a task of `type` (low 16 bits): a node
  // that declares its capabilities only the transfers and movies they
  // name, and no node a type it gave back with code 2 in this session.
  // Render tasks also need the render bit and the job's memory.
  bool TakesType(std::uint16_t type) const;

  char szName[9] = {};
  Job* pJob = nullptr;  // job of the present or last completed task; not owned
  Task task{};
  std::uint32_t dwCaps = 0;     // capability flags; bit 0: can render
  std::uint16_t wVirtMem = 0;   // MB
  std::uint16_t wRAM = 0;       // MB
  std::uint16_t wRating = 0;    // speed rating; higher is faster
  std::uint32_t dwLastHeard = 0;  // tick seconds
  std::uint8_t bState = MUFFIN;   // NodeState
  std::uint8_t bErrors = 0;       // NodeLinkError bits
  std::uint8_t bPercent = 0;      // 0 to 100
  bool bChanged = false;        // the node's window must be redrawn
  bool bHasTask = false;        // task and pJob are valid
  bool bDisconnecting = false;  // to be removed by the node container
  bool bCrashed = false;        // the task is overdue

 private:
  // Advances a HOLDING node: drops the result of a deleted job, or lets the
  // node write once the shared drive has room.
  void ServiceHolding();
  // Gives the task back with code 7 and goes to `state`.
  void GiveBackTask(NodeState state);
  // Ends the session: the task goes back with `code`, the node files in
  // `files` are deleted, and the node container removes the object.
  void EndSession(unsigned short code, NodeFileSet files);
  // True in the states in which a node works on its task and reports on it.
  bool Working() const;
  // Seconds since the node was last heard from.
  std::uint32_t SilentSeconds() const;
  // Disconnects a working node silent for longer than the lost-node setting
  // allows, with one error line. True when it did.
  bool DisconnectIfLost();
  // Raises the job's minimum virtual memory to the low 16 bits of `mb`.
  void RaiseJobMinVM(std::uint32_t mb);

  std::vector<std::uint16_t> refusedTypes_;  // types given back with code 2
  bool bSpaceUnknownReported_ = false;  // the free-space failure was reported
  // The serial of pJob's job, 0 while pJob is null: "the same job" is the
  // same serial, since a later job may be made at a removed one's address.
  std::uint64_t jobSerial_ = 0;
};
