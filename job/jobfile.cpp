/*
 * Reads a job file into memory once and decodes its records on request, following offsets from the
 * header to the goal, process and input records and from there to the maps. Every lookup starts
 * again at _readHeader, so a bad header makes them all answer 0 or no input. _process and
 * _inputMap check and decode the records; _resolve and processInputs turn a consumer index into a
 * producer index. Nothing changes after construction, so the queries can come in any order.
 */
#include "job/jobfile.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/files.h"

namespace {

// Header layout.
constexpr std::uint16_t kByteOrderMark = 0x4949;
constexpr std::uint16_t kMagic = 42;
constexpr std::uint16_t kVersion = 1;
// These two fields lie just past the 20-byte header: the memory figure in bytes 20 and 21, the
// name in bytes 22 to 30. valid() doesn't cover them, so GetJobInfo checks for them itself.
constexpr std::uint64_t kMinVMAt = 20;
constexpr std::uint64_t kSubmitterAt = 22;
constexpr std::size_t kNameField = 9;

// Copies a 9-byte name field; a field without a NUL keeps its first 8 bytes.
void CopyName(const char* field, char* name) {
  // Copies all 9 bytes unchecked: the caller must already know that the field lies within the
  // contents and that `name` has room for 9.
  std::memcpy(name, field, kNameField);
  name[kNameField - 1] = '\0';
}

}  // namespace

VL_JobFile::VL_JobFile(const char* const path) : iError(0) {
  // A file too large for memory is a failure to open, never an exception.
  try {
    iError = platform::ReadWholeFile(path, sContents);
  } catch (const std::bad_alloc&) {
    iError = ENOMEM;
  }
  // Drops whatever a failed read left behind and frees its memory. With empty contents every later
  // read answers 0, so the queries need no test of iError.
  if (iError) std::string().swap(sContents);
}

VL_JobFile::~VL_JobFile() = default;

int VL_JobFile::open() const { return iError == 0; }

int VL_JobFile::error() const { return iError; }

int VL_JobFile::_read16(std::uint64_t pos, std::uint16_t& value) const {
  // Compares the bytes left after `pos` instead of computing pos + 2, which could wrap for a huge
  // position. In a 10-byte file, position 8 passes and 9 fails.
  if (pos > sContents.size() || sContents.size() - pos < 2) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(sContents.data()) + pos;
  value = static_cast<std::uint16_t>(p[0] | p[1] << 8);
  return 1;
}

int VL_JobFile::_read32(std::uint64_t pos, std::uint32_t& value) const {
  if (pos > sContents.size() || sContents.size() - pos < 4) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(sContents.data()) + pos;
  // Each byte is widened to unsigned 32 bits before the shift; a top byte of 0x80 or more would
  // not fit a signed int when shifted by 24.
  value = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return 1;
}

int VL_JobFile::_readHeader(std::uint32_t& unused, std::uint32_t& goalOffset,
                            std::uint16_t& processes, std::uint32_t& processTable) const {
  std::uint16_t order, magic, version;
  // The && chain stops at the first failure, so the later output arguments may be left unset.
  // Callers must use them only after a result of 1.
  return _read16(0, order) && order == kByteOrderMark && _read16(2, magic) &&
         magic == kMagic && _read16(4, version) && version == kVersion &&
         _read32(6, unused) && _read32(10, goalOffset) && _read16(14, processes) &&
         _read32(16, processTable);
}

int VL_JobFile::valid() const {
  std::uint32_t unused, goalOffset, processTable;
  std::uint16_t count;
  return _readHeader(unused, goalOffset, count, processTable);
}

int VL_JobFile::goal(std::uint16_t& process, std::uint32_t& first, std::uint32_t& last,
                     std::uint32_t& step) const {
  std::uint32_t unused, at, processTable;
  std::uint16_t count;
  if (!_readHeader(unused, at, count, processTable)) return 0;
  // Read into locals first, so that a goal record cut off halfway leaves the caller's variables
  // untouched.
  std::uint16_t p;
  std::uint32_t f, l, s;
  if (!(_read16(at, p) && _read32(at + 2, f) && _read32(at + 6, l) && _read32(at + 10, s)))
    return 0;
  process = p;
  first = f;
  last = l;
  step = s;
  return 1;
}

int VL_JobFile::GetJobInfo(std::uint16_t& minVM, char* submitter) const {
  std::uint32_t unused, goalOffset, processTable;
  std::uint16_t count, vm;
  if (!_readHeader(unused, goalOffset, count, processTable) || !_read16(kMinVMAt, vm) ||
      sContents.size() < kSubmitterAt + kNameField)
    return 0;
  minVM = vm;
  CopyName(sContents.data() + kSubmitterAt, submitter);
  // Only a to z are changed, independent of the locale; other bytes stay as they are.
  for (char* c = submitter; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  return 1;
}

std::uint16_t VL_JobFile::processes() const {
  std::uint32_t unused, goalOffset, processTable;
  std::uint16_t count;
  return _readHeader(unused, goalOffset, count, processTable) ? count : 0;
}

int VL_JobFile::_process(std::uint16_t process, ProcessRecord& rec) const {
  std::uint32_t unused, goalOffset, table;
  std::uint16_t count;
  if (!_readHeader(unused, goalOffset, count, table) || process >= count) return 0;
  // Computed in 64 bits so that a large table offset can't wrap back into the file. With the table
  // at 100, process 2 starts at 100 + 43 * 2 = 186.
  const std::uint64_t at = table + std::uint64_t{_processSize()} * process;
  // One test covers the whole 43-byte record, which is why the results of the reads below can be
  // ignored. The last one ends at byte 35.
  if (at > sContents.size() || sContents.size() - at < _processSize()) return 0;
  CopyName(sContents.data() + at, rec.reqNode);
  _read32(at + 9, rec.first);
  _read32(at + 13, rec.last);
  _read32(at + 17, rec.inputs);
  _read32(at + 21, rec.inputTable);
  _read16(at + 25, rec.outputs);
  _read32(at + 31, rec.type);
  return 1;
}

std::uint16_t VL_JobFile::processOutputs(std::uint16_t process) const {
  ProcessRecord rec;
  return _process(process, rec) ? rec.outputs : 0;
}

int VL_JobFile::process(std::uint16_t process, char* reqNode, std::uint32_t& first,
                        std::uint32_t& last, std::uint32_t& inputs,
                        std::uint16_t& outputs, std::uint32_t& type) const {
  ProcessRecord rec;
  if (!_process(process, rec)) return 0;
  std::memcpy(reqNode, rec.reqNode, kNameField);
  first = rec.first;
  last = rec.last;
  inputs = rec.inputs;
  outputs = rec.outputs;
  type = rec.type;
  return 1;
}

int VL_JobFile::_inputMap(std::uint16_t process, std::uint16_t input, InputMap& map) const {
  ProcessRecord rec;
  // Inputs are numbered from 0, so a process with 3 inputs accepts 0 to 2.
  if (!_process(process, rec) || input >= rec.inputs) return 0;
  const std::uint64_t at = rec.inputTable + std::uint64_t{_inputSize()} * input;
  std::uint32_t unused;
  if (!(_read32(at, map.kind) && _read32(at + 4, unused) && _read32(at + 8, map.mapOffset)))
    return 0;
  // The kind is settled before the map is read, so both resolvers can treat anything that isn't
  // linear as an index table.
  if (map.kind != kMapIndexTable && map.kind != kMapLinear) return 0;
  const std::uint64_t m = map.mapOffset;
  if (!(_read32(m, map.first) && _read32(m + 4, map.last) && _read16(m + 8, map.process) &&
        _read16(m + 10, map.output)))
    return 0;
  // The linear terms sit at byte 12 of the map, where an index table has its first entry, so they
  // are read for linear maps only.
  if (map.kind == kMapLinear && !(_read32(m + 12, map.scale) && _read32(m + 16, map.offset)))
    return 0;
  return 1;
}

VL_Input VL_JobFile::_resolve(const InputMap& map, std::uint32_t index) const {
  VL_Input in;
  if (index < map.first || index > map.last) return in;
  std::uint32_t producer;
  if (map.kind == kMapLinear) {
    // Unsigned arithmetic wraps, which lets an offset act as a negative one: scale 1 and offset
    // 0xFFFFFFFF turn index 5 into 4.
    producer = index * map.scale + map.offset;
  } else if (!_read32(map.mapOffset + 12 + std::uint64_t{4} * (index - map.first), producer) ||
             producer == kNoProducerIndex) {
    return in;
  }
  in.bValid = 1;
  in.wProcess = map.process;
  in.lIndex = producer;
  in.wOutput = map.output;
  return in;
}

VL_Input VL_JobFile::_input(std::uint16_t process, std::uint16_t input,
                            std::uint32_t index) const {
  InputMap map;
  return _inputMap(process, input, map) ? _resolve(map, index) : VL_Input{};
}

VL_Input VL_JobFile::processInput(std::uint16_t process, std::uint32_t input,
                                  std::uint32_t index) const {
  return _input(process, static_cast<std::uint16_t>(input), index);
}

void VL_JobFile::processInputs(std::uint16_t process, std::uint32_t input,
                               std::uint32_t first, std::uint32_t count, VL_Input* out,
                               std::size_t stride) const {
  InputMap map;
  // A map with last below first covers nothing. It must be caught here, because last - first would
  // wrap to a huge span and let indexes through that _resolve refuses.
  if (!_inputMap(process, static_cast<std::uint16_t>(input), map) || map.last < map.first) {
    for (std::uint32_t n = 0; n < count; ++n) out[n * stride] = VL_Input{};
    return;
  }
  // The same answers as _resolve, with the range test done as one unsigned
  // comparison and the table read straight from the contents: index i is
  // covered when i - first covered index <= span, and its table entry is in
  // the file when i - first covered index < entries.
  const std::uint32_t span = map.last - map.first;
  if (map.kind == kMapLinear) {
    for (std::uint32_t n = 0; n < count; ++n) {
      const std::uint32_t index = first + n;
      // An index below map.first wraps to a large number and fails the same comparison. For a map
      // covering 10 to 14 the span is 4: index 12 gives 2 and passes, index 9 gives 0xFFFFFFFF and
      // doesn't.
      out[n * stride] = index - map.first <= span
                            ? VL_Input{1, map.process, index * map.scale + map.offset, map.output}
                            : VL_Input{};
    }
    return;
  }
  const std::uint64_t tableAt = std::uint64_t{map.mapOffset} + 12;
  // The subtraction can't go below zero, since _inputMap has already read the 12 bytes before the
  // table. The division drops a partial entry at the end of the file: 11 bytes left make 2
  // entries.
  const std::uint64_t entries = (sContents.size() - tableAt) / 4;
  const auto* table = reinterpret_cast<const unsigned char*>(sContents.data()) + tableAt;
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::uint32_t rel = first + n - map.first;
    VL_Input in;
    // Both limits are needed: the span is what the map claims to cover, `entries` is what the file
    // really holds. The table is read without further checks once they pass.
    if (rel <= span && rel < entries) {
      const unsigned char* e = table + std::size_t{4} * rel;
      const std::uint32_t producer = static_cast<std::uint32_t>(e[0]) |
                                     static_cast<std::uint32_t>(e[1]) << 8 |
                                     static_cast<std::uint32_t>(e[2]) << 16 |
                                     static_cast<std::uint32_t>(e[3]) << 24;
      if (producer != kNoProducerIndex) in = VL_Input{1, map.process, producer, map.output};
    }
    // Stored in every case, so slots without an input are overwritten with an empty VL_Input and
    // keep no old value.
    out[n * stride] = in;
  }
}
