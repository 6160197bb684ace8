/*
 * Appends one text line per packet to a record file and parses such lines back. The open record is
 * a single descriptor, held from Open until the next Open or the destructor; without one Note
 * returns at once, so its callers need not ask whether a record is kept. Note and Parse must agree
 * on the line's form.
 */
#include "tools/vlnode/packettrace.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

PacketTrace::~PacketTrace() {
  if (fd_ >= 0) close(fd_);
}

int PacketTrace::Open(const std::string& path) {
  if (fd_ >= 0) close(fd_);
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
  return fd_ < 0 ? errno : 0;
}

void PacketTrace::Note(bool in, std::uint16_t msg) const {
  if (fd_ < 0) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto us =
      static_cast<unsigned long long>(now.tv_sec) * 1000000u + static_cast<unsigned long long>(now.tv_nsec) / 1000u;
  // The longest line is 20 digits, " out ", 5 digits and the line end, 31 characters, so it fits
  // uncut.
  char line[48];
  const int n = std::snprintf(line, sizeof line, "%llu %s %u\n", us, in ? "in" : "out", static_cast<unsigned>(msg));
  // One write per line, so appended lines never interleave. A line that
  // can't be written is lost: the record is only a measurement.
  if (n > 0) {
    [[maybe_unused]] const ssize_t written = write(fd_, line, static_cast<std::size_t>(n));
  }
}

std::optional<PacketTrace::Line> PacketTrace::Parse(std::string_view text) {
  Line line;
  const char* p = text.data();
  const char* end = p + text.size();
  auto [afterTime, timeError] = std::from_chars(p, end, line.us);
  if (timeError != std::errc() || afterTime == end || *afterTime != ' ') return std::nullopt;
  std::string_view rest(afterTime + 1, static_cast<std::size_t>(end - afterTime - 1));
  if (rest.substr(0, 3) == "in ") {
    line.in = true;
    rest.remove_prefix(3);
  } else if (rest.substr(0, 4) == "out ") {
    rest.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  auto [afterMsg, msgError] = std::from_chars(rest.data(), rest.data() + rest.size(), line.msg);
  // A message above 65535 fails as out of range, and a line that still has its line end is refused
  // here.
  if (msgError != std::errc() || afterMsg != rest.data() + rest.size()) return std::nullopt;
  return line;
}
