/*
 * Turns agents' packet traces into task counts, gaps and durations for one time window. AddTrace
 * pairs start and end lines within one agent's trace and adds to the tally's shared vectors, so it
 * runs once per agent before Figures reduces them to medians and a 99th percentile. TraceShowsTask
 * applies the same start test to a trace still being written.
 */
#include "bench/farm/farmfigures.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "node/netpacket.h"
#include "tools/vlnode/packettrace.h"

namespace {

bool IsTaskStart(const PacketTrace::Line& line) {
  return line.in && (line.msg == nmNetRequestNewJobTask || line.msg == nmNetRequestCurrentJobTask);
}

bool IsTaskEnd(const PacketTrace::Line& line) {
  return !line.in && (line.msg == nmNodeWriteComplete || line.msg == nmNodeTaskComplete);
}

// The value below which `share` of the sorted values lie.
double Quantile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Rounds to the nearest rank: four values at share 0.5 give 1.5 + 0.5 = 2, the third smallest.
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

}  // namespace

void FarmTally::AddTrace(const std::string& path) {
  std::ifstream in(path);
  // The start of the agent's task under way and the end of its last; 0: none.
  std::uint64_t start = 0, end = 0;
  auto inWindow = [&](std::uint64_t us) { return us >= fromUs_ && us < toUs_; };
  for (std::string text; std::getline(in, text);) {
    const std::optional<PacketTrace::Line> line = PacketTrace::Parse(text);
    if (!line) continue;
    if (IsTaskStart(*line)) {
      // The gap belongs to the window its task ended in, even if the next start falls after toUs_.
      if (end && inWindow(end)) gapsMs_.push_back(static_cast<double>(line->us - end) / 1000);
      start = line->us;
      end = 0;
    } else if (IsTaskEnd(*line) && start) {
      end = line->us;
      if (inWindow(end)) {
        ++tasks_;
        tasksMs_.push_back(static_cast<double>(end - start) / 1000);
      }
      // Clearing start keeps a second end message for the same task from counting it twice.
      start = 0;
    }
  }
}

FarmFigures FarmTally::Figures() const {
  FarmFigures figures;
  figures.tasks = tasks_;
  figures.seconds = static_cast<double>(toUs_ - fromUs_) / 1e6;
  figures.gapMedianMs = Quantile(gapsMs_, 0.5);
  figures.gapP99Ms = Quantile(gapsMs_, 0.99);
  figures.taskMedianMs = Quantile(tasksMs_, 0.5);
  return figures;
}

// Rereads the file from its beginning on each call; one that can't be opened yields false, so
// callers can poll.
bool TraceShowsTask(const std::string& path) {
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);)
    if (std::optional<PacketTrace::Line> line = PacketTrace::Parse(text); line && IsTaskStart(*line)) return true;
  return false;
}
