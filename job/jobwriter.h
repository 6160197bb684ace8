#pragma once
// Writes job files: a compact description of a task graph (processes with
// their index ranges, outputs and input maps, and a goal) turned into the
// binary job file that nodes submit. Used by the job-submission tool, tests
// and benchmarks; the master itself only reads job files.
//
// Layout written: the 31-byte full header at 0, the goal record at
// kGoalOffset, the process table at kProcessTableOffset, then every process's
// input table in process order, then the input maps in the same order. Fields
// the master does not use are written as 0.
#include <cstdint>
#include <string>
#include <vector>

#include "job/jobfile.h"

namespace jobwriter {

inline constexpr std::uint32_t kGoalOffset = 31;
inline constexpr std::uint32_t kProcessTableOffset = 45;
inline constexpr std::uint32_t kProcessRecordSize = 43;
inline constexpr std::uint32_t kInputRecordSize = 12;

// One input of a process: which output of which producer process a consumer
// index uses. `kind` kMapIndexTable uses `table` (one producer index per
// covered consumer index, from `first`); kMapLinear uses index * scale + offset;
// any other kind is written with a bare 12-byte map and refers to nothing.
struct InputSpec {
  std::uint32_t kind = kMapLinear;
  std::uint32_t first = 0, last = 0;  // covered consumer indexes
  std::uint16_t process = 0;          // producer process
  std::uint16_t output = 1;           // producer output, from 1
  std::uint32_t scale = 1, offset = 0;
  std::vector<std::uint32_t> table;
};

struct ProcessSpec {
  std::uint32_t first = 0, last = 0;  // index range, inclusive
  std::uint16_t outputs = 1;
  std::uint32_t type = 1;             // task type (1 render)
  std::string reqNode;                // required node, empty for any
  std::vector<InputSpec> inputs;
};

struct JobSpec {
  std::uint16_t minVM = 0;
  std::string submitter = "SOMEONE";
  std::uint16_t goalProcess = 0;
  std::uint32_t goalFirst = 0, goalLast = 0, goalStep = 1;
  std::vector<ProcessSpec> processes;
};

// An input covering consumer indexes first..last with producer index
// index * scale + offset.
InputSpec Linear(std::uint16_t process, std::uint16_t output, std::uint32_t first,
                 std::uint32_t last, std::uint32_t scale = 1, std::uint32_t offset = 0);
// An input covering consumer indexes from `first`, one table entry each
// (kNoProducerIndex for "none at this index"); an empty table covers none.
InputSpec IndexTable(std::uint16_t process, std::uint16_t output, std::uint32_t first,
                     std::vector<std::uint32_t> table);

// The job file's bytes. Names longer than 8 characters are cut to 8.
std::string BuildJobFile(const JobSpec& job);
// Writes the job file at `path` (replacing it whole). Returns 0 or errno.
int WriteJobFile(const std::string& path, const JobSpec& job);

}  // namespace jobwriter
