#pragma once
// A record of the packets an agent takes from NAME.IN and puts into NAME.OUT,
// for timing a farm from outside: one line per packet, "MICROSECONDS in|out
// MESSAGE", the time read from the system's monotonic clock, which every
// program on the machine shares.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class PacketTrace {
 public:
  PacketTrace() = default;
  PacketTrace(const PacketTrace&) = delete;
  PacketTrace& operator=(const PacketTrace&) = delete;
  ~PacketTrace();

  // Appends the record to `path` from now on. Returns 0 or the errno.
  int Open(const std::string& path);
  // Notes a packet taken (`in`) or sent; nothing without an open record.
  void Note(bool in, std::uint16_t msg) const;

  struct Line {
    std::uint64_t us = 0;  // the monotonic clock in microseconds
    bool in = false;
    std::uint16_t msg = 0;
  };
  // One line of a record, without its line end; nothing when it is not one.
  static std::optional<Line> Parse(std::string_view line);

 private:
  int fd_ = -1;
};
