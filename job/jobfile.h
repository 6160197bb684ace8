#pragma once
// The job file reader. A job file is a little-endian binary file that describes
// a render job as a task graph: a header, a goal record, a table of process
// records and, per process, a table of input records, each pointing to an input
// map (an index table or a linear map). Records may lie anywhere in the file.
//
// The reader takes the whole file into memory once, when it is constructed, and
// answers every question from that copy with bounds-checked reads, so a damaged
// or hostile file can at worst give "no" answers. It never reports errors
// itself; the loader turns its 0 answers into messages.
#include <cstddef>
#include <cstdint>
#include <string>

// A reference to one output of one task.
struct VL_Output {
  std::uint16_t wProcess = 0;  // producer process number
  std::uint32_t lIndex = 0;    // producer index
  std::uint16_t wOutput = 0;   // output number, from 1
};

inline bool operator==(const VL_Output& a, const VL_Output& b) {
  return a.wProcess == b.wProcess && a.lIndex == b.lIndex && a.wOutput == b.wOutput;
}

// One resolved input of one task. When bValid is 0 the task has no such input
// at this index, and the reader leaves the other fields 0.
struct VL_Input {
  std::uint16_t bValid = 0;
  std::uint16_t wProcess = 0;
  std::uint32_t lIndex = 0;
  std::uint16_t wOutput = 0;

  // An input stands for the output it consumes.
  operator VL_Output() const { return VL_Output{wProcess, lIndex, wOutput}; }
  friend bool operator==(const VL_Input&, const VL_Input&) = default;
};

// Input map kinds of an input record; any other kind never refers to anything.
inline constexpr std::uint32_t kMapIndexTable = 1;
inline constexpr std::uint32_t kMapLinear = 2;
// An index-table entry that means "no input at this consumer index".
inline constexpr std::uint32_t kNoProducerIndex = 0xFFFFFFFFu;

class VL_JobFile {
 public:
  // Reads the file at `path` (binary). Failure is not reported here; open()
  // tells it and error() gives its errno (ENOMEM for a file that does not fit
  // in memory).
  explicit VL_JobFile(const char* const path);
  ~VL_JobFile();
  VL_JobFile(const VL_JobFile&) = delete;
  VL_JobFile& operator=(const VL_JobFile&) = delete;

  // 1 when the file could be read, else 0.
  int open() const;
  // The errno of the failed read, 0 when the file is open.
  int error() const;

  // 1 when the 20-byte header is there and its first three words are 0x4949,
  // 42 and 1, else 0.
  int valid() const;

  // The goal record: goal process, first and last goal index, index step.
  // 0 when the header cannot be read or the goal record is not in the file in
  // full (the variables are then left as they were); else 1.
  int goal(std::uint16_t& process, std::uint32_t& first, std::uint32_t& last,
           std::uint32_t& step) const;

  // The minimum virtual memory in MB and the submitter, upper-cased. `submitter`
  // must have room for 9 characters; it always receives a NUL-terminated name
  // of at most 8 characters (a field without a NUL is cut to its first 8).
  // 0 when the header or either field cannot be read in full.
  int GetJobInfo(std::uint16_t& minVM, char* submitter) const;

  // The number of processes, or 0 when the header cannot be read.
  std::uint16_t processes() const;

  // The number of outputs per index of a process, or 0 when its record cannot
  // be read.
  std::uint16_t processOutputs(std::uint16_t process) const;

  // One process record. `reqNode` (room for 9 characters) receives the
  // required node name as written, NUL-terminated, at most 8 characters.
  // 0 when the header cannot be read, `process` is not below the number of
  // processes, or the record is not in the file in full (the variables are
  // then left as they were); else 1.
  int process(std::uint16_t process, char* reqNode, std::uint32_t& first,
              std::uint32_t& last, std::uint32_t& inputs, std::uint16_t& outputs,
              std::uint32_t& type) const;

  // Resolves input `input` (only its low 16 bits count) of `process` at
  // consumer index `index`. No input (bValid 0) when the process record or the
  // input record or the map cannot be read, when `input` is not below the
  // process's number of inputs, when `index` lies outside the map's covered
  // range, when an index-table entry is kNoProducerIndex, or for a map kind
  // other than kMapIndexTable and kMapLinear. A linear map gives the producer
  // index index * scale + offset, modulo 2^32.
  VL_Input processInput(std::uint16_t process, std::uint32_t input,
                        std::uint32_t index) const;

  // The same as processInput(process, input, first + n) for n from 0 to
  // count - 1 (indexes modulo 2^32), stored at out[n * stride], but reading the
  // process and input records and the map once: this is how a loader resolves
  // a whole process quickly.
  void processInputs(std::uint16_t process, std::uint32_t input, std::uint32_t first,
                     std::uint32_t count, VL_Input* out, std::size_t stride) const;

 private:
  // A process record's fields that the master uses.
  struct ProcessRecord {
    char reqNode[9] = {};
    std::uint32_t first = 0, last = 0, inputs = 0, inputTable = 0, type = 0;
    std::uint16_t outputs = 0;
  };
  // An input record and the common part of its map, plus a linear map's terms.
  struct InputMap {
    std::uint32_t kind = 0, mapOffset = 0;
    std::uint32_t first = 0, last = 0;
    std::uint16_t process = 0, output = 0;
    std::uint32_t scale = 0, offset = 0;
  };

  static constexpr std::uint32_t _headerSize() { return 20; }
  static constexpr std::uint32_t _processSize() { return 43; }
  static constexpr std::uint32_t _inputSize() { return 12; }

  int _readHeader(std::uint32_t& unused, std::uint32_t& goalOffset,
                  std::uint16_t& processes, std::uint32_t& processTable) const;
  int _process(std::uint16_t process, ProcessRecord& rec) const;
  // Reads input record `input` of `process` and its map's fixed part; 0 when
  // any of it is missing or `input` is not below the number of inputs.
  int _inputMap(std::uint16_t process, std::uint16_t input, InputMap& map) const;
  // Resolves one consumer index against a map read by _inputMap.
  VL_Input _resolve(const InputMap& map, std::uint32_t index) const;
  VL_Input _input(std::uint16_t process, std::uint16_t input, std::uint32_t index) const;

  // Little-endian reads at an absolute file position; 0 when the value is not
  // in the file in full.
  int _read16(std::uint64_t pos, std::uint16_t& value) const;
  int _read32(std::uint64_t pos, std::uint32_t& value) const;

  std::string sContents;  // the whole file
  int iError;             // errno of the failed read, else 0
};
