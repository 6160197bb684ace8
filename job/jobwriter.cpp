/*
 * Turns a JobSpec into the bytes of a job file, built whole in memory before WriteJobFile puts
 * them on disk. BuildJobFile appends the header, goal and process records to one string while
 * input records and maps gather in two others, and joins the three at the end. The records hold
 * absolute file offsets worked out in advance from the size constants, so the fields put for a
 * record must add up to its constant.
 */
#include "job/jobwriter.h"

#include <utility>

#include "platform/files.h"

namespace jobwriter {

namespace {

constexpr std::size_t kNameField = 9;

// Low byte first, whatever the byte order of the machine.
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(v >> shift & 0xFF);
}

// A NUL-padded 9-byte name field holding at most 8 characters.
void PutName(std::string& out, const std::string& name) {
  std::string field = name.substr(0, kNameField - 1);
  field.resize(kNameField, '\0');
  out += field;
}

// Must equal the bytes PutMap appends for the same input, since the offsets of all later maps are
// summed from it: a table of 3 entries takes 12 + 4 * 3 = 24.
std::uint32_t MapSize(const InputSpec& in) {
  if (in.kind == kMapIndexTable) return 12 + 4 * static_cast<std::uint32_t>(in.table.size());
  return in.kind == kMapLinear ? 20 : 12;
}

void PutMap(std::string& out, const InputSpec& in) {
  Put32(out, in.first);
  Put32(out, in.last);
  Put16(out, in.process);
  Put16(out, in.output);
  if (in.kind == kMapIndexTable) {
    for (std::uint32_t entry : in.table) Put32(out, entry);
  } else if (in.kind == kMapLinear) {
    Put32(out, in.scale);
    Put32(out, in.offset);
  }
}

}  // namespace

InputSpec Linear(std::uint16_t process, std::uint16_t output, std::uint32_t first,
                 std::uint32_t last, std::uint32_t scale, std::uint32_t offset) {
  InputSpec in;
  in.kind = kMapLinear;
  in.first = first;
  in.last = last;
  in.process = process;
  in.output = output;
  in.scale = scale;
  in.offset = offset;
  return in;
}

InputSpec IndexTable(std::uint16_t process, std::uint16_t output, std::uint32_t first,
                     std::vector<std::uint32_t> table) {
  InputSpec in;
  in.kind = kMapIndexTable;
  // An empty table covers nothing: first 1, last 0 (first..first - 1 would
  // wrap round to cover every index).
  in.first = table.empty() ? 1 : first;
  // The range is inclusive: first 10 with 3 entries gives last 12.
  in.last = table.empty() ? 0 : first + static_cast<std::uint32_t>(table.size()) - 1;
  in.process = process;
  in.output = output;
  in.table = std::move(table);
  return in;
}

std::string BuildJobFile(const JobSpec& job) {
  const auto processCount = static_cast<std::uint16_t>(job.processes.size());
  std::string out;
  Put16(out, 0x4949);
  Put16(out, 42);
  Put16(out, 1);
  Put32(out, 0);
  Put32(out, kGoalOffset);
  Put16(out, processCount);
  Put32(out, kProcessTableOffset);
  Put16(out, job.minVM);
  PutName(out, job.submitter);

  Put16(out, job.goalProcess);
  Put32(out, job.goalFirst);
  Put32(out, job.goalLast);
  Put32(out, job.goalStep);

  // Input tables follow the process table, the maps follow the input tables.
  std::uint32_t inputTable = kProcessTableOffset + kProcessRecordSize * processCount;
  // Two processes with one input each put the input tables at 45 + 43 * 2 = 131 and the maps at
  // 131 + 12 * 2 = 155.
  std::uint32_t mapOffset = inputTable;
  for (const ProcessSpec& p : job.processes)
    mapOffset += kInputRecordSize * static_cast<std::uint32_t>(p.inputs.size());

  std::string tables, maps;
  for (std::uint16_t n = 0; n < processCount; ++n) {
    const ProcessSpec& p = job.processes[n];
    PutName(out, p.reqNode);
    Put32(out, p.first);
    Put32(out, p.last);
    Put32(out, static_cast<std::uint32_t>(p.inputs.size()));
    Put32(out, inputTable);
    Put16(out, p.outputs);
    Put32(out, 0);
    Put32(out, p.type);
    Put32(out, 0);
    Put32(out, 0);
    // Records and maps are appended in step, so mapOffset is where the map being put will start in
    // the finished file.
    for (const InputSpec& in : p.inputs) {
      Put32(tables, in.kind);
      Put32(tables, 0);
      Put32(tables, mapOffset);
      PutMap(maps, in);
      mapOffset += MapSize(in);
    }
    // A process without inputs leaves this unchanged and shares its table offset with the next
    // one, its count of 0 telling them apart.
    inputTable += kInputRecordSize * static_cast<std::uint32_t>(p.inputs.size());
  }
  return out + tables + maps;
}

int WriteJobFile(const std::string& path, const JobSpec& job) {
  return platform::ReplaceFile(path, BuildJobFile(job));
}

}  // namespace jobwriter
