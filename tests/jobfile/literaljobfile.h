/*
 * Answers questions about one job file straight from its descriptor and keeps no parsed state.
 * Each question starts in readHeader, which seeks to byte 0 and checks the file, then follows the
 * header's offsets to the goal or a process record, and from there to an input and its index map.
 * Because of that fresh start the questions can come in any order, and after a failed open they
 * fail at the first seek. The order of the reads is the file layout.
 */
#pragma once
// The job file reader done the slow, literal way: the file stays open and every
// question is answered by seeking to each field and reading it. Kept out of the
// product as the oracle that VL_JobFile (which reads the file into memory once)
// must agree with, and as the contrast in the load benchmark. Short reads
// inside the goal, a process record or an input record fail the question, as
// they do in VL_JobFile.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "job/jobfile.h"

class LiteralJobFile {
 public:
  explicit LiteralJobFile(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {}
  ~LiteralJobFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  LiteralJobFile(const LiteralJobFile&) = delete;
  LiteralJobFile& operator=(const LiteralJobFile&) = delete;

  int open() const { return fd_ >= 0; }

  int valid() const {
    std::uint32_t a, b, c;
    std::uint16_t n;
    return readHeader(a, b, n, c);
  }

  int goal(std::uint16_t& process, std::uint32_t& first, std::uint32_t& last,
           std::uint32_t& step) const {
    std::uint32_t unused, goalOffset, table;
    std::uint16_t n;
    if (!readHeader(unused, goalOffset, n, table) || !seek(goalOffset)) return 0;
    // Read into locals first, so a short read leaves the caller's variables untouched.
    std::uint16_t p;
    std::uint32_t f, l, s;
    if (!(read(p) && read(f) && read(l) && read(s))) return 0;
    process = p;
    first = f;
    last = l;
    step = s;
    return 1;
  }

  int GetJobInfo(std::uint16_t& minVM, char* submitter) const {
    std::uint32_t unused, goalOffset, table;
    std::uint16_t n, vm;
    char name[9];
    // readHeader stops right behind the table offset, at byte 20, where vm and the name follow, so
    // no seek is needed.
    if (!readHeader(unused, goalOffset, n, table) || !read(vm) ||
        ::read(fd_, name, 9) != 9)
      return 0;
    minVM = vm;
    std::memcpy(submitter, name, 9);
    // The ninth byte read is overwritten, which guarantees the loop below an end.
    submitter[8] = '\0';
    for (char* c = submitter; *c; ++c)
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    return 1;
  }

  // 0 stands for an unreadable header as well as for no processes.
  std::uint16_t processes() const {
    std::uint32_t unused, goalOffset, table;
    std::uint16_t n;
    return readHeader(unused, goalOffset, n, table) ? n : 0;
  }

  std::uint16_t processOutputs(std::uint16_t p) const {
    char node[9];
    std::uint32_t first, last, inputs, type, table;
    std::uint16_t outputs;
    return readProcess(p, node, first, last, inputs, table, outputs, type) ? outputs : 0;
  }

  int process(std::uint16_t p, char* reqNode, std::uint32_t& first, std::uint32_t& last,
              std::uint32_t& inputs, std::uint16_t& outputs, std::uint32_t& type) const {
    char node[9];
    std::uint32_t f, l, i, t, table;
    std::uint16_t o;
    if (!readProcess(p, node, f, l, i, table, o, t)) return 0;
    std::memcpy(reqNode, node, 9);
    first = f;
    last = l;
    inputs = i;
    outputs = o;
    type = t;
    return 1;
  }

  VL_Input processInput(std::uint16_t p, std::uint32_t input, std::uint32_t index) const {
    VL_Input in;
    // Only the low 16 bits of input count: 65537 asks for input 1.
    const auto k = static_cast<std::uint16_t>(input);
    char node[9];
    std::uint32_t first, last, inputs, type, table;
    std::uint16_t outputs;
    if (!readProcess(p, node, first, last, inputs, table, outputs, type) || k >= inputs)
      return in;
    std::uint32_t kind, unused, mapOffset;
    if (!seek(table + std::uint64_t{12} * k) || !(read(kind) && read(unused) && read(mapOffset)))
      return in;
    if (!seek(mapOffset)) return in;
    std::uint32_t mapFirst, mapLast;
    std::uint16_t producer, output;
    if (kind == kMapIndexTable) {
      if (!(read(mapFirst) && read(mapLast) && read(producer) && read(output))) return in;
      if (index < mapFirst || index > mapLast) return in;
      std::uint32_t entry;
      // The position is at the first entry here, so the skip is relative: index 7 in a map from 5
      // moves on 8 bytes, to the third entry.
      if (::lseek(fd_, std::int64_t{4} * (index - mapFirst), SEEK_CUR) < 0 || !read(entry) ||
          entry == kNoProducerIndex)
        return in;
      return VL_Input{1, producer, entry, output};
    }
    if (kind == kMapLinear) {
      std::uint32_t scale, offset;
      if (!(read(mapFirst) && read(mapLast) && read(producer) && read(output) && read(scale) &&
            read(offset)))
        return in;
      if (index < mapFirst || index > mapLast) return in;
      // Wraps at 32 bits, so a scale of 4294967295 works as -1: index 3 with offset 10 gives 7.
      return VL_Input{1, producer, index * scale + offset, output};
    }
    return in;
  }

 private:
  bool seek(std::uint64_t pos) const {
    // Seeking past the end of the file succeeds; the read after it comes up short.
    return ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) == static_cast<off_t>(pos);
  }
  bool read(std::uint16_t& v) const {
    unsigned char b[2];
    if (::read(fd_, b, 2) != 2) return false;
    v = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool read(std::uint32_t& v) const {
    unsigned char b[4];
    if (::read(fd_, b, 4) != 4) return false;
    // The top byte is widened before its shift, as 128 << 24 doesn't fit a 32-bit int.
    v = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return true;
  }

  int readHeader(std::uint32_t& unused, std::uint32_t& goalOffset, std::uint16_t& processes,
                 std::uint32_t& table) const {
    std::uint16_t order, magic, version;
    return seek(0) && read(order) && order == 0x4949 && read(magic) && magic == 42 &&
           read(version) && version == 1 && read(unused) && read(goalOffset) &&
           read(processes) && read(table);
  }

  // Fills node (9 bytes) before the later reads can fail, so process() passes a local buffer and
  // copies it only on success.
  int readProcess(std::uint16_t p, char* node, std::uint32_t& first, std::uint32_t& last,
                  std::uint32_t& inputs, std::uint32_t& inputTable, std::uint16_t& outputs,
                  std::uint32_t& type) const {
    std::uint32_t unused, goalOffset, table, skip;
    std::uint16_t count;
    if (!readHeader(unused, goalOffset, count, table) || p >= count) return 0;
    if (!seek(table + std::uint64_t{43} * p)) return 0;
    if (::read(fd_, node, 9) != 9) return 0;
    node[8] = '\0';
    // The skipped fields are read too, so a record cut anywhere in its 43 bytes fails.
    return read(first) && read(last) && read(inputs) && read(inputTable) && read(outputs) &&
           read(skip) && read(type) && read(skip) && read(skip);
  }

  // The const methods still move this descriptor's position, so threads can't share one object.
  int fd_;
};
