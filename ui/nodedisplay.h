#pragma once
// What a node window shows of its node, worked out without widgets: the
// panel's texts and meter, the condition icon, the title under the icon and
// the height of the progress bar at the icon's left edge.
#include <string>

class Node;

namespace ui {

// The node's condition as its icon tells it; the first that applies wins:
// crashed, holding, has a task, idle.
enum class NodeIcon { Idle, Holding, Busy, Crashed };

// The image name of `icon`: "NODE", "WAITNODE", "BUSYNODE", "CRASHNODE".
const char* IconImageName(NodeIcon icon);

// The progress bar of the icon is this many pixels high (plus its frame line).
constexpr int kBarPixels = 32;
// Shown in place of the job's name when a node holds a task without a job.
constexpr const char* kNoJobName = "****";

struct NodeDisplay {
  std::string state;    // the state's text, always shown
  std::string jobName;  // with a task: the job's name; else empty
  std::string frame;    // with a task: the whole frame index, at least five digits; else empty
  std::string virtMem;  // MB, at least four digits
  std::string ram;      // MB, at least four digits
  int percent = 0;      // the meter's position: the node's percent held to 0 ... 100, 0 without a task
  NodeIcon icon = NodeIcon::Idle;
  std::string iconTitle;  // the title while minimized
  int barDone = -1;       // pixels of the bar done (0 ... kBarPixels); -1: no bar
};

NodeDisplay DisplayOf(const Node& node);

// The title of the window: while minimized and holding a task the node's
// name, a line break, the job's name, ": " and the whole frame index;
// otherwise (or when the title's format is missing) the name alone.
std::string NodeTitle(const Node& node, bool iconic);

}  // namespace ui
