#pragma once
// The 17-byte packet of the node files: the same layout in both directions and
// in the registration file. Stored little-endian, packed, whatever the host.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct NetPacket {
  std::uint16_t wMsg = 0;      // message number; registration: packet version (1)
  std::uint16_t wArg = 0;      // process, error code or percent; registration: rating
  std::uint32_t dwArg = 0;     // frame, CPU seconds or MB; registration: capability flags
  char szJobName[9] = {};      // zero-filled, no terminator when 9 long; registration:
                               // byte 8 the RAM, byte 9 the virtual memory (MB)

  static constexpr std::size_t kSize = 17;
  static constexpr std::uint16_t kRegistrationVersion = 1;

  // Fills the packet; `jobName` (may be null) is cut to 9 characters.
  void Set(std::uint16_t msg, std::uint16_t arg, std::uint32_t dwarg, const char* jobName);

  // Registration packet fields (offsets 8 and 9).
  std::uint8_t RegRAM() const { return static_cast<std::uint8_t>(szJobName[0]); }
  std::uint8_t RegVirtMem() const { return static_cast<std::uint8_t>(szJobName[1]); }

  // The 17 bytes as stored in a node file, and back.
  void ToBytes(unsigned char (&bytes)[kSize]) const;
  static NetPacket FromBytes(const unsigned char (&bytes)[kSize]);
};
#pragma pack(pop)
static_assert(sizeof(NetPacket) == NetPacket::kSize);

// Capability flags of the registration packet. A node that sets
// capDeclares says with capStores and capRecords what it can do besides
// rendering, and is offered those task types only when it can; a node
// without it is offered every type but Render whatever its other bits.
enum NodeCapability : std::uint32_t {
  capRenders = 0x001,   // Render tasks
  capDeclares = 0x100,  // the two bits below are meant
  capStores = 0x200,    // Net-to-Disk, Disk-to-Net and Net-to-Movie (a store of its own)
  capRecords = 0x400,   // Net-to-VTR and VTR-to-Net (a video recorder)
};

// Message numbers. "Net" messages are sent by the master, "Node" ones by a node.
enum NetMessage : std::uint16_t {
  nmNull = 0,
  nmNetRequestRegistration = 1,
  nmNodeAcknowledgeRegistration = 2,
  nmNodeRequestDisconnect = 3,
  nmNetAcknowledgeDisconnectRequest = 4,
  nmNetRequestsNodeDisconnect = 5,
  nmNodeDisconnecting = 6,
  nmNodeRequestJobSubmission = 7,
  nmNetAcknowledgeJobSubmission = 8,
  nmNetDenyJobSubmission = 9,
  nmNodeCompletedJobSubmission = 10,
  nmNodeAbortJobSubmission = 11,
  nmNodeActivating = 12,
  nmNodeDeactivating = 13,
  nmNetRequestCurrentJobTask = 14,
  nmNetRequestNewJobTask = 15,
  nmNetRequestCurrentJobRotoscope = 16,
  nmNetRequestNewJobRotoscope = 17,
  nmNodeReportJobError = 18,
  nmNodeReportTaskError = 19,
  nmNodeDumpTaskDeactivating = 20,
  nmNodeDumpTaskDisconnecting = 21,
  nmNodeTaskCompleteNeedWrite = 22,
  nmNodeTaskComplete = 23,
  nmNodeTaskCompleteDeactivating = 24,
  nmNodeTaskCompleteDisconnecting = 25,
  nmNetRequestWrite = 26,
  nmNetRequestDumpWrite = 27,
  nmNodeWriteComplete = 28,
  nmNodeWriteCompleteDeactivating = 29,
  nmNodeWriteCompleteDisconnecting = 30,
  nmNodeReportWriteError = 31,
  nmNodeNeedsReset = 32,
  nmNetRequestsNodeReset = 33,
  nmNodeAcknowledgesReset = 34,
  nmNetRequestNodeSleep = 35,
  nmNodeAcknowledgeSleep = 36,
  nmNetRequestsNodeAwaken = 37,
  nmNetHandshakesToInactive = 38,
  nmNodeSendsUpdatedStatus = 39,
};

// The string number of a message's name.
constexpr int MessageNameString(unsigned msg) { return 64 + static_cast<int>(msg); }

// Task error codes carried in wArg of messages 18, 19 and 31, and used by the
// master when it takes a task away. 0 is "done"; the text of code N is string 200 + N.
enum TaskErrorCode : std::uint16_t {
  tecDone = 0,
  tecLacksCapabilities = 2,
  tecUserCancel = 7,              // also: disconnected or deactivated, task given back
  tecRestartedCrashedNode = 9,    // a node registered again while holding a task
  tecGeneralLoadError = 10,
  tecJobPathNotFound = 11,
  tecJobReadError = 12,
  tecJobFileNotFound = 13,
  tecJobPermissionDenied = 14,
  tecJobTooManyFiles = 15,
  tecJobCloseError = 16,
  tecLoadOutOfMemory = 17,
  tecGeneralTaskError = 20,       // also: the operator aborted a node's task
  tecFrameNotFound = 21,
  tecOutputWriteError = 22,
  tecFileNotFound = 23,
  tecRenderOutOfMemory = 24,
  tecVtrOutOfMemory = 25,
  tecVtrOutputError = 26,
  tecFileReadError = 27,
  tecRenderError = 28,
  tecProcessNotFound = 29,
  tecVtrLoadPictureError = 30,
  tecOutputTooManyFiles = 31,
  tecInputTooManyFiles = 32,
  tecInputPermissionDenied = 33,
  tecMovieError = 34,
  tecTempDiskSpace = 35,
  tecVgaResolution = 36,
};

constexpr int TaskErrorString(unsigned code) { return 200 + static_cast<int>(code); }
