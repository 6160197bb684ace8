#pragma once
// The states of a job, of one task and of one task's output, and the task
// types of a process.
#include <cstdint>

enum JobState : std::uint8_t {
  jsUnknown = 0,
  jsDeleted = 1,
  jsProcessing = 2,
  jsWaiting = 3,
  jsComplete = 4,
  jsStopped = 5,
  jsErrored = 6,
};

enum _TaskState : std::uint8_t {
  tsWaiting = 0,   // not yet run; may be scheduled once its inputs are there
  tsAssigned = 1,  // handed to a node and under way
  tsDone = 2,      // finished; its outputs were written
  tsErrored = 3,   // failed or can never run; also the answer for no such task
};

enum _OutputState : std::uint8_t {
  osMissing = 0,    // not produced yet, or produced and deleted again
  osAvailable = 1,  // written by its task and still on the shared drive
  osPending = 2,    // taken as available by the task search; never set here
  osInvalid = 3,    // the answer for an output that does not exist
};

// Task types (the 32-bit type of a process).
enum : std::uint32_t {
  ttRender = 1,
  ttVtrToNet = 17,
  ttDiskToNet = 18,
  ttNetToVtr = 49,
  ttNetToDisk = 50,
  ttNull = 256,
  ttNetToMovie = 257,
};

// The rows of a job's count table.
enum CountRow : int {
  crRender = 0,
  crDiskToNet = 1,
  crNetToVtr = 2,
  crNetToDisk = 3,
  crNetToMovie = 4,
  kCountRows = 5,
};

// The count row of a task type (all 32 bits compared), or -1 for a type
// without one (VTR-to-Net, null and unknown types).
inline int CountRowOf(std::uint32_t type) {
  switch (type) {
    case ttRender: return crRender;
    case ttDiskToNet: return crDiskToNet;
    case ttNetToVtr: return crNetToVtr;
    case ttNetToDisk: return crNetToDisk;
    case ttNetToMovie: return crNetToMovie;
    default: return -1;
  }
}
