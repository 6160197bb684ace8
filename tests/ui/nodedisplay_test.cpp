// What a node window shows of its node, by condition, and where icons go.
#include <gtest/gtest.h>

#include "job/job.h"
#include "node/node.h"
#include "ui/iconarrange.h"
#include "ui/nodedisplay.h"

namespace {

using ui::NodeIcon;

// One row of the table: the node's fields to set, then what the display must show for them. The
// rows are filled by position, so a new field has to go into every row at the same place.
struct Condition {
  const char* name;
  std::uint8_t state;
  bool hasTask, withJob, crashed, disconnecting;
  std::uint32_t frame;
  std::uint8_t percent;
  // expected
  const char* stateText;
  // Empty without a task, whatever pJob holds.
  const char* jobName;
  const char* frameText;
  // The percentage shown, at most 100, and 0 without a task.
  int meter;
  NodeIcon icon;
  const char* iconTitle;
  // How many of the bar's 32 pixels are done, rounded down: 99 percent gives 31.68 and so 31, and
  // 10 percent gives 3. -1 means that no bar is drawn, which differs from 0, an empty bar.
  int barDone;
};

// The second row sets a job, a frame and a percentage but no task, and all three must stay hidden:
// bHasTask decides, not the leftover values.
const Condition kConditions[] = {
    {"idle", ACTIVE, false, false, false, false, 0, 0, "ACTIVE", "", "", 0, NodeIcon::Idle, "NODE7", -1},
    {"idle keeps no stale percent", ACTIVE, false, true, false, false, 9, 80, "ACTIVE", "", "", 0, NodeIcon::Idle, "NODE7", -1},
    {"busy at half", PROCESSING, true, true, false, false, 12, 50, "PROCESSING", "SHOT", "00012", 50, NodeIcon::Busy,
     "NODE7\nSHOT: 12", 16},
    {"busy just begun", PROCESSING, true, true, false, false, 0, 0, "PROCESSING", "SHOT", "00000", 0, NodeIcon::Busy,
     "NODE7\nSHOT: 0", 0},
    {"busy nearly done", PROCESSING, true, true, false, false, 3, 99, "PROCESSING", "SHOT", "00003", 99, NodeIcon::Busy,
     "NODE7\nSHOT: 3", 31},
    // The frame field shows the whole index, not its low 16 bits.
    {"frame above 65535", PROCESSING, true, true, false, false, 70000, 10, "PROCESSING", "SHOT", "70000", 10,
     NodeIcon::Busy, "NODE7\nSHOT: 70000", 3},
    {"largest frame", PROCESSING, true, true, false, false, 4294967295u, 10, "PROCESSING", "SHOT", "4294967295", 10,
     NodeIcon::Busy, "NODE7\nSHOT: 4294967295", 3},
    // A percent from the packet above 100 is shown as all of the task.
    {"percent above 100", PROCESSING, true, true, false, false, 1, 250, "PROCESSING", "SHOT", "00001", 100,
     NodeIcon::Busy, "NODE7\nSHOT: 1", 32},
    // A task without a job is shown with "****" for the job's name.
    {"task without job", PROCESSING, true, false, false, false, 5, 20, "PROCESSING", "****", "00005", 20,
     NodeIcon::Busy, "NODE7\n****: 5", 6},
    {"holding a task", HOLDING, true, true, false, false, 8, 100, "HOLDING", "SHOT", "00008", 100, NodeIcon::Holding,
     "NODE7\nSHOT: 8", 32},
    {"holding without task", HOLDING, false, false, false, false, 0, 0, "HOLDING", "", "", 0, NodeIcon::Holding, "NODE7",
     -1},
    {"crashed with a task", PROCESSING, true, true, true, false, 4, 60, "CRASHED", "SHOT", "00004", 60,
     NodeIcon::Crashed, "NODE7\nSHOT: 4", -1},
    {"crashed wins over holding", HOLDING, true, true, true, false, 4, 60, "CRASHED", "SHOT", "00004", 60,
     NodeIcon::Crashed, "NODE7\nSHOT: 4", -1},
    {"crashed without task", ACTIVE, false, false, true, false, 0, 0, "CRASHED", "", "", 0, NodeIcon::Crashed, "NODE7",
     -1},
    {"disconnecting shows no bar", PROCESSING, true, true, false, true, 2, 40, "PROCESSING", "SHOT", "00002", 40,
     NodeIcon::Busy, "NODE7\nSHOT: 2", -1},
};

// Each row gets a fresh Node, so nothing carries over from the row before, while one Job serves
// them all.
TEST(NodeDisplay, ByCondition) {
  Job job("SHOT");
  for (const Condition& c : kConditions) {
    SCOPED_TRACE(c.name);
    Node node("NODE7");
    node.bState = c.state;
    node.bHasTask = c.hasTask;
    node.pJob = c.withJob ? &job : nullptr;
    node.bCrashed = c.crashed;
    node.bDisconnecting = c.disconnecting;
    node.task.lIndex = c.frame;
    node.bPercent = c.percent;
    node.wVirtMem = 16;
    node.wRAM = 12345;
    const ui::NodeDisplay d = ui::DisplayOf(node);
    EXPECT_EQ(d.state, c.stateText);
    EXPECT_EQ(d.jobName, c.jobName);
    EXPECT_EQ(d.frame, c.frameText);
    EXPECT_EQ(d.percent, c.meter);
    EXPECT_EQ(d.icon, c.icon);
    EXPECT_EQ(d.iconTitle, c.iconTitle);
    EXPECT_EQ(d.barDone, c.barDone);
    // Memory figures are padded to four digits, and longer ones are shown whole.
    EXPECT_EQ(d.virtMem, "0016");
    EXPECT_EQ(d.ram, "12345");
    // Restored, the title is the name alone.
    EXPECT_EQ(ui::NodeTitle(node, false), "NODE7");
  }
}

// The client's size and the top left corners expected for the icons, in icon order.
struct Arrangement {
  const char* name;
  int count, width, height;
  std::vector<ui::IconSpot> spots;
};

// Cells are 100 by 30. A width of 300 holds three columns, so the fourth icon starts a second row
// at 200 - 2 * 30 = 140. A width of 299 holds two, and a width of 50 still gets one. In a client
// 20 high the row starts at 20 - 30 = -10: spots may lie above the top edge.
TEST(IconArrangement, AlongTheBottomEdge) {
  const Arrangement rows[] = {
      {"none", 0, 300, 200, {}},
      {"one", 1, 300, 200, {{0, 170}}},
      {"a row", 3, 300, 200, {{0, 170}, {100, 170}, {200, 170}}},
      {"a second row above", 4, 300, 200, {{0, 170}, {100, 170}, {200, 170}, {0, 140}}},
      {"a part cell is no room", 3, 299, 200, {{0, 170}, {100, 170}, {0, 140}}},
      {"narrower than a cell", 2, 50, 200, {{0, 170}, {0, 140}}},
      {"lower than a row", 2, 300, 20, {{0, -10}, {100, -10}}},
      {"no client", 1, 0, 0, {{0, -30}}},
  };
  for (const Arrangement& a : rows) {
    SCOPED_TRACE(a.name);
    EXPECT_EQ(ui::ArrangeIconSpots(a.count, a.width, a.height, 100, 30), a.spots);
  }
  // A cell width of 0 gives no spots, even with three icons to place.
  EXPECT_TRUE(ui::ArrangeIconSpots(3, 300, 200, 0, 30).empty());
}

// The rectangles are expected in window order, which runs down a column before going on to the
// next.
struct Tiling {
  const char* name;
  int count;
  std::vector<ui::WindowRect> rects;
};

// The area starts at y = 10, so a result that ignored its origin would fail. Five windows over
// three columns leave a remainder of two, which goes to the last two columns: one window at full
// height, then two pairs of height 100.
TEST(WindowArrangement, Tile) {
  const ui::WindowRect area{0, 10, 300, 200};
  const Tiling rows[] = {
      {"none", 0, {}},
      {"one fills the area", 1, {{0, 10, 300, 200}}},
      {"two side by side", 2, {{0, 10, 150, 200}, {150, 10, 150, 200}}},
      {"three: the later column takes two", 3, {{0, 10, 150, 200}, {150, 10, 150, 100}, {150, 110, 150, 100}}},
      {"four in a square", 4, {{0, 10, 150, 100}, {0, 110, 150, 100}, {150, 10, 150, 100}, {150, 110, 150, 100}}},
      {"five over three columns", 5,
       {{0, 10, 100, 200}, {100, 10, 100, 100}, {100, 110, 100, 100}, {200, 10, 100, 100}, {200, 110, 100, 100}}},
  };
  for (const Tiling& t : rows) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(ui::TileRects(t.count, area), t.rects);
  }
}

// Three windows at step 20 take two steps off the area: 300 - 40 = 260 by 210 - 40 = 170. Four at
// step 40 would come to 180 by 90, so the floor of 200 by 140 holds. The third would then start at
// 80 and end at 80 + 140 = 220, below 210, and goes back to the corner.
TEST(WindowArrangement, Cascade) {
  const ui::WindowRect area{0, 0, 300, 210};
  // Sized to leave room for the steps.
  EXPECT_EQ(ui::CascadeRects(3, area, 20), (std::vector<ui::WindowRect>{{0, 0, 260, 170}, {20, 20, 260, 170}, {40, 40, 260, 170}}));
  // Never below two thirds of the area; a window that would leave it starts again at the corner.
  EXPECT_EQ(ui::CascadeRects(4, area, 40),
            (std::vector<ui::WindowRect>{{0, 0, 200, 140}, {40, 40, 200, 140}, {0, 0, 200, 140}, {40, 40, 200, 140}}));
  EXPECT_TRUE(ui::CascadeRects(0, area, 20).empty());
}

// One icon or a thousand take off the same single row, 200 - 72 = 128. Without icons the whole
// height stays, and a client lower than a row gives height 0 rather than -22.
TEST(WindowArrangement, OneRowOfIconsStaysFree) {
  EXPECT_EQ(ui::AboveIcons(0, 300, 200, 72), (ui::WindowRect{0, 0, 300, 200}));
  EXPECT_EQ(ui::AboveIcons(1, 300, 200, 72), (ui::WindowRect{0, 0, 300, 128}));
  EXPECT_EQ(ui::AboveIcons(1000, 300, 200, 72), (ui::WindowRect{0, 0, 300, 128}));
  EXPECT_EQ(ui::AboveIcons(1, 300, 50, 72), (ui::WindowRect{0, 0, 300, 0}));
}

}  // namespace
