/*
 * Turns a node's state into the texts, numbers and icon choice its window shows, without touching
 * a widget. DisplayOf gathers them in one value, which can be compared with an earlier one to find
 * what changed.
 */
#include "ui/nodedisplay.h"

#include <algorithm>

#include <fmt/format.h>

#include "job/job.h"
#include "node/node.h"
#include "platform/strings.h"

namespace ui {
namespace {

constexpr int kIconTitleString = 181;  // "%s\n%s: %ld"

// The node's percent comes from its packet unchecked; a meter and a bar
// show no more than all of it.
int HeldPercent(const Node& node) { return std::clamp<int>(node.bPercent, 0, 100); }

const char* JobNameOf(const Node& node) { return node.pJob ? node.pJob->szName : kNoJobName; }

NodeIcon IconOf(const Node& node) {
  if (node.bCrashed) return NodeIcon::Crashed;
  if (node.bState == HOLDING) return NodeIcon::Holding;
  if (node.bHasTask) return NodeIcon::Busy;
  return NodeIcon::Idle;
}

}  // namespace

const char* IconImageName(NodeIcon icon) {
  switch (icon) {
    case NodeIcon::Holding: return "WAITNODE";
    case NodeIcon::Busy: return "BUSYNODE";
    case NodeIcon::Crashed: return "CRASHNODE";
    case NodeIcon::Idle: break;
  }
  return "NODE";
}

std::string NodeTitle(const Node& node, bool iconic) {
  if (iconic && node.bHasTask) {
    // The format takes the frame with %ld, so the index must be passed as a long.
    std::string title = platform::TableText(kIconTitleString, node.szName, JobNameOf(node),
                                            static_cast<long>(node.task.lIndex));
    if (!title.empty()) return title;
  }
  return node.szName;
}

NodeDisplay DisplayOf(const Node& node) {
  NodeDisplay d;
  d.state = platform::TableText(node.StateString());
  d.virtMem = fmt::format("{:04}", node.wVirtMem);
  d.ram = fmt::format("{:04}", node.wRAM);
  if (node.bHasTask) {
    d.jobName = JobNameOf(node);
    // Five digits are a minimum: frame 42 gives "00042", while 123456 keeps its six digits.
    d.frame = fmt::format("{:05}", node.task.lIndex);
    d.percent = HeldPercent(node);
  }
  d.icon = IconOf(node);
  d.iconTitle = NodeTitle(node, true);
  // Integer division: 50 percent gives 50 * 32 / 100 = 16 pixels, and 3 percent gives 0, an empty
  // bar. A crashed or disconnecting node keeps -1, no bar, though its percent is filled in.
  if (node.bHasTask && !node.bCrashed && !node.bDisconnecting) d.barDone = d.percent * kBarPixels / 100;
  return d;
}

}  // namespace ui
