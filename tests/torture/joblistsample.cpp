#include "tests/torture/joblistsample.h"

#include <vector>

namespace {

// The lines of `text` without their CR LF; false when some line is not
// ended by CR LF or holds a CR or LF of its own.
bool SplitDosLines(const std::string& text, std::vector<std::string>& lines) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos || text.compare(end, 2, "\r\n") != 0) return false;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return true;
}

// The count of " N Jobs", or -1 when `line` is no such line.
long JobCount(const std::string& line) {
  const std::string tail = " Jobs";
  if (line.size() < 2 + tail.size() || line[0] != ' ' || line.compare(line.size() - tail.size(), tail.size(), tail))
    return -1;
  const std::string digits = line.substr(1, line.size() - 1 - tail.size());
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(digits);
}

}  // namespace

std::string JobListFault(const std::optional<std::string>& text, const std::set<std::string>& known,
                         const std::string& listed) {
  if (!text) return listed.empty() ? std::string() : "missing";
  if (text->empty()) return "empty";
  std::vector<std::string> lines;
  if (!SplitDosLines(*text, lines)) return "a line not ended by CR LF";
  const long count = JobCount(lines[0]);
  if (count < 0) return "no \" N Jobs\" first line";
  if (static_cast<std::size_t>(count) != lines.size() - 1)
    return "counts " + std::to_string(count) + " jobs but names " + std::to_string(lines.size() - 1);
  bool named = listed.empty();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!known.count(lines[i])) return "line " + std::to_string(i + 1) + " names no known job";
    named = named || lines[i] == listed;
  }
  return named ? std::string() : "does not name " + listed;
}
