// The status window's layout and logic without widgets: the strip's
// geometry, rows and selection, the drag, the network status, the columns
// for every display setting, cells and the percent bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "foundation/shell.h"
#include "job/job.h"
#include "job/jobcont.h"
#include "tests/support/columnview.h"
#include "ui/fieldlayout.h"
#include "ui/jobrows.h"
#include "ui/rowdrag.h"
#include "ui/statusmenus.h"
#include "ui/stripgeometry.h"

using namespace ui;

namespace {

// The strip of the template at 7 by 13 pixel base units.
const StripParts kParts{{7, 21, 544, 162}, {14, 55, 537, 121}, {12, 126, 540, 155}};
// The height of one list row in pixels. The tests pass it wherever a row height is asked for, so
// the expected heights below are multiples of 16 plus the list's 2 extra pixels.
constexpr int kItem = 16;

// ListHeight takes the room between the list's top and the message, less a 4-pixel gap, and cuts
// it down to whole rows. For the first case 126 - 55 - 4 = 67, which holds 4 rows of 16, so the
// height is 66. Negative room counts as no rows and leaves the bare 2 pixels.
TEST(StripGeometry, ListIsWholeRowsPlusTwo) {
  struct Row {
    int listTop, messageTop, height;
  } rows[] = {
      {55, 126, 4 * kItem + 2},  // 67 pixels of room: 4 rows
      {55, 59 + 3 * kItem, 3 * kItem + 2},
      {55, 58 + 3 * kItem, 2 * kItem + 2},  // one pixel short of the third row
      {55, 40, 2},                          // no room at all
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.messageTop);
    EXPECT_EQ(ListHeight(r.listTop, r.messageTop, kItem), r.height);
  }
  // Steps of 7 share no factor with the row height of 16, so the heights run through all the
  // remainders of a row. The loop starts at 100 because there the message top is 100 - 7 - 5 - 29
  // = 59, which leaves exactly zero rows below the list top of 55; a lower strip would fail the
  // fit check below.
  for (int height = 100; height < 400; height += 7) {
    const StripParts laid = LayOutStrip(kParts, 600, height, kItem);
    SCOPED_TRACE(height);
    EXPECT_EQ((laid.list.Height() - 2) % kItem, 0);
    // The rows fit above the 4-pixel gap, and one more row would not.
    EXPECT_LE(laid.list.bottom - 2, laid.message.top - 4);
    EXPECT_GT(laid.list.bottom - 2 + kItem, laid.message.top - 4);
    EXPECT_EQ(laid.frame.bottom, height - 7);
    EXPECT_EQ(laid.frame.right, 600 - 7);
    // The laid-out message keeps 5 pixels to the frame's bottom, not the 7 that kParts has (162 -
    // 155). Its height is kept and its top moves with the strip, and that top is what limits the
    // list.
    EXPECT_EQ(laid.message.bottom, laid.frame.bottom - 5);
    EXPECT_EQ(laid.message.Height(), kParts.message.Height());
    EXPECT_EQ(laid.list.right, laid.frame.right - 7);
    EXPECT_EQ(laid.list.top, kParts.list.top);
  }
}

TEST(StripGeometry, MinimumHeightShowsExactlyThreeRows) {
  // Three rows need a message top of 55 + 48 + 4 = 107. With the message's 29 pixels and the
  // margins of 5 and 7 this makes a minimum height of 148, and one pixel less must already lose a
  // row. The width is the larger of the two right edges plus the margin of 7.
  const StripSize min = MinimumStripSize(kParts, 126, 200, kItem);
  EXPECT_EQ(LayOutStrip(kParts, 600, min.height, kItem).list.Height(), 3 * kItem + 2);
  EXPECT_EQ(LayOutStrip(kParts, 600, min.height - 1, kItem).list.Height(), 2 * kItem + 2);
  EXPECT_EQ(min.width, 200 + 7);  // the Name column is wider than the job count
  EXPECT_EQ(MinimumStripSize(kParts, 300, 200, kItem).width, 300 + 7);
}

TEST(StripGeometry, RestoredHeightIsClampedToMinimumAndScreen) {
  struct Row {
    int height, min, max, expected;
  } rows[] = {
      {200, 120, 900, 200}, {0, 120, 900, 120}, {-40, 120, 900, 120},
      {100000, 120, 900, 900}, {500, 120, 100, 120},  // a screen lower than the minimum
  };
  // The minimum wins over the maximum: 500 is first cut to 100 and then raised to 120. On a very
  // low screen the strip therefore sticks out rather than losing its three rows.
  for (const Row& r : rows) EXPECT_EQ(ClampStripHeight(r.height, r.min, r.max), r.expected) << r.height;
}

TEST(StripGeometry, NetworkStatusAndLabelHideTogether) {
  // frame right, status width, label width, job count right
  EXPECT_EQ(PlaceNetStatus(544, 89, 91, 126), (NetStatusPlace{455, 360, true}));
  // The status sits at the frame's right edge, 310 - 89 = 221, and the label 4 pixels before it,
  // 221 - 91 - 4 = 126. That just touches the job count's right edge and still counts as fitting.
  // One pixel less hides both, though the positions are still computed.
  EXPECT_EQ(PlaceNetStatus(310, 89, 91, 126), (NetStatusPlace{221, 126, true}));  // just fits
  EXPECT_EQ(PlaceNetStatus(309, 89, 91, 126), (NetStatusPlace{220, 125, false}));
}

TEST(StripGeometry, OnlyTheBottomEdgeSizes) {
  struct Row {
    int x, y;
    HitCode hit;
  } rows[] = {
      {100, 50, kHitClient}, {1, 50, kHitLeft}, {598, 50, kHitRight}, {100, 0, kHitTop},
      {0, 0, kHitTopLeft}, {599, 2, kHitTopRight}, {100, 197, kHitBottom}, {100, 199, kHitBottom},
      {1, 199, kHitBottomLeft}, {599, 199, kHitBottomRight},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
    // A strip of 600 by 200 with a border of 4 pixels: y from 196 on is the bottom edge, and x
    // decides between the edge and its corners.
    EXPECT_EQ(HitTest(r.x, r.y, 600, 200, 4), r.hit);
    // The corners at the bottom are recognised as hits of their own but must not size the strip,
    // since they would change the width too.
    EXPECT_EQ(SizesStrip(r.hit), r.hit == kHitBottom);
  }
}

TEST(StripGeometry, RowUnderAPointIsClamped) {
  struct Row {
    int y, top, count, row;
  } rows[] = {
      {0, 0, 0, -1},   // an empty list: no row, no drag
      {5, 0, 3, 0},  {17, 0, 3, 1},  {47, 0, 3, 2},
      {200, 0, 3, 2},  // below the last row
      {-5, 2, 10, 2},  // just above the list: truncation keeps the top row
      {-20, 2, 10, 1}, {-500, 2, 10, 0}, {20, 4, 10, 5},
  };
  // The row is y / 16 plus the top row, clamped to the rows there are. With top row 2, y = -5
  // divides to 0 and stays on row 2, while y = -20 divides to -1 and gives row 1, which is how a
  // drag above the list reaches earlier rows.
  for (const Row& r : rows) EXPECT_EQ(RowAt(r.y, kItem, r.top, r.count), r.row) << r.y << " top " << r.top;
}

// Jobs named by letters in a container of their own, and rows for them.
struct RowsFixture : testing::Test {
  // The same Job pointers go into the container and into the rows, in the same order. The tests
  // then change the two side by side and compare them through Names and ContainerNames.
  void SetUp() override {
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
      Job* job = new Job(name);
      jobs.Append(job);
      rows.Add(job);
    }
  }
  static std::string Names(const cJobRows& r) {
    std::string s;
    for (int i = 0; i < r.Count(); ++i) s += r.At(i)->szName;
    return s;
  }
  std::string ContainerNames() {
    std::string s;
    for (Job* j = jobs.Head(); j; j = JobContainer::Next(j)) s += j->szName;
    return s;
  }
  // Both removals take the job's pointer, so the delete comes last. The name may be the job's own
  // szName, as in the drag test, and so must not be read after the delete.
  void Drop(const char* name) {
    Job* job = jobs.Find(name);
    rows.Remove(job);
    jobs.Remove(job);
    delete job;
  }
  JobContainer jobs;
  cJobRows rows;
};

TEST_F(RowsFixture, AMoveIsNeighbourSwapsAndTheContainerFollows) {
  // A move is broken into swaps of neighbours so that the jobs between the two rows keep their
  // order. Swapping rows 1 and 4 directly would also throw the job of row 4 back to row 1.
  EXPECT_EQ(SwapSteps(1, 4), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}}));
  EXPECT_EQ(SwapSteps(4, 2), (std::vector<std::pair<int, int>>{{4, 3}, {3, 2}}));
  EXPECT_TRUE(SwapSteps(3, 3).empty());
  std::vector<std::pair<int, int>> seen;
  // Move calls this for each pair it swaps, with both rows and both jobs. Passing every step on to
  // PrioritySwap is what keeps the container in the order of the rows.
  auto follow = [&](int row, int next, Job* a, Job* b) {
    seen.emplace_back(row, next);
    jobs.PrioritySwap(a, b);
  };
  EXPECT_TRUE(rows.Move(1, 4, follow));
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(Names(rows), "ACDEBF");
  EXPECT_EQ(ContainerNames(), "ACDEBF");
  EXPECT_TRUE(rows.Move(4, 0, follow));
  EXPECT_EQ(Names(rows), "BACDEF");
  EXPECT_EQ(ContainerNames(), "BACDEF");
  // A move past the last row stops there; the swaps before it stay.
  EXPECT_FALSE(rows.Move(4, 7, follow));
  EXPECT_EQ(Names(rows), "BACDFE");
  EXPECT_EQ(ContainerNames(), "BACDFE");
}

TEST(SelectionRule, RemovalKeepsTheSelectedJob) {
  struct Row {
    int selected, removed, countAfter, expected;
  } rows[] = {
      {3, 1, 5, 2},   // the selected job moves up one row with its job
      {1, 3, 5, 1},   // a row below goes: nothing moves
      {-1, 2, 5, -1}, // nothing selected stays so
      {2, 2, 5, 2},   // the selected row went: the next job takes its place
      {5, 5, 5, 4},   // the selected last row went: the new last row
      {0, 0, 0, -1},  // the only row went
  };
  for (const Row& r : rows)
    EXPECT_EQ(SelectionAfterRemoval(r.selected, r.removed, r.countAfter), r.expected)
        << r.selected << " minus " << r.removed;
}

TEST_F(RowsFixture, RemovingAnotherRowKeepsTheSelectionOnItsJob) {
  rows.Select(3);  // D
  // B stood above the selected D, so the selected index goes from 3 to 2 and still means D.
  // Dropping D next leaves index 2 in place, which is now E.
  Drop("B");
  EXPECT_STREQ(rows.SelectedJob()->szName, "D");
  Drop("D");
  EXPECT_STREQ(rows.SelectedJob()->szName, "E");
  Drop("F");
  EXPECT_STREQ(rows.SelectedJob()->szName, "E");
  // Only A and C are left and E was the last row, so the selection falls back to index 1, which is
  // C.
  Drop("E");
  EXPECT_STREQ(rows.SelectedJob()->szName, "C");
  EXPECT_EQ(rows.IndexOf(nullptr), -1);
  EXPECT_EQ(rows.Remove(nullptr), -1);
  // Selecting -1 is a valid way to clear the selection and returns true, whereas a row outside the
  // list returns false.
  EXPECT_TRUE(rows.Select(-1));
  EXPECT_EQ(rows.SelectedJob(), nullptr);
  EXPECT_FALSE(rows.Select(9));  // outside the rows: none, as before
}

// One mouse event of a drag and what the list should do.
struct DragEvent {
  enum Kind { kPress, kMove, kRelease, kCancel, kRemove } kind;
  int row;            // press and move: the row under the mouse; remove: the row that goes
  // Passed on for moves alone; false there means that the mouse came back without its button.
  // Release and cancel events do not use it.
  bool leftDown = true;
  // Left out, it stands for no action at all, so an event without an expectation still checks that
  // nothing happens. Press and remove events are never compared.
  DragAction expected = {};
};

// The fields are whether to swap, the two rows, and whether the drag or click has ended. A swap
// does not end the drag, and an end has no rows, hence the -1 values below.
DragAction Swap(int from, int to) { return {true, from, to, false}; }
const DragAction kEnd{false, -1, -1, true};
const DragAction kNothing{};

// Each case feeds a list of events to a new RowDrag and carries out the swaps it asks for. In the
// removal case D is pressed in row 3, A goes, and D now stands in row 2, so a move to row 4 must
// swap from 2 and not from the row first pressed.
TEST_F(RowsFixture, DragStateMachine) {
  struct Case {
    const char* name;
    std::vector<DragEvent> events;
    std::string order;  // the rows afterwards
  } cases[] = {
      {"drag down and release",
       {{DragEvent::kPress, 1}, {DragEvent::kMove, 1}, {DragEvent::kMove, 3, true, Swap(1, 3)},
        {DragEvent::kMove, 3}, {DragEvent::kRelease, 3, false, kEnd}},
       "ACDBEF"},
      {"a click without a move still ends the drag",
       {{DragEvent::kPress, 2}, {DragEvent::kRelease, 2, false, kEnd}, {DragEvent::kMove, 4}},
       "ABCDEF"},
      {"a lost button-up ends the drag at the next move and hovering moves nothing",
       {{DragEvent::kPress, 0}, {DragEvent::kMove, 2, true, Swap(0, 2)}, {DragEvent::kMove, 4, false, kEnd},
        {DragEvent::kMove, 5, false}, {DragEvent::kMove, 5, true}},
       "BCADEF"},
      {"losing the mouse ends the drag as a release does",
       {{DragEvent::kPress, 4}, {DragEvent::kMove, 5, true, Swap(4, 5)}, {DragEvent::kCancel, 0, false, kEnd},
        {DragEvent::kCancel, 0, false}, {DragEvent::kMove, 0}},
       "ABCDFE"},
      {"a row removed above the dragged job: the job is found again",
       {{DragEvent::kPress, 3}, {DragEvent::kRemove, 0}, {DragEvent::kMove, 4, true, Swap(2, 4)},
        {DragEvent::kRelease, 0, false, kEnd}},
       "BCEFD"},
      {"the dragged job removed ends the drag",
       {{DragEvent::kPress, 3}, {DragEvent::kRemove, 3}, {DragEvent::kMove, 0, true, kEnd},
        {DragEvent::kMove, 1}},
       "ABCEF"},
      {"a press in an empty list drags nothing but its release ends the click",
       {{DragEvent::kPress, -1}, {DragEvent::kMove, 2}, {DragEvent::kRelease, 2, false, kEnd}},
       "ABCDEF"},
      {"a cancel without a press does nothing", {{DragEvent::kCancel, 0, false}}, "ABCDEF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The jobs are built again for each case, because moves and removals of the last one changed
    // them. GoogleTest has already run SetUp once before the body, so the first pass throws that
    // set away too. The rows are emptied before SetUp because they still hold pointers to the
    // deleted jobs.
    TearDown();
    while (Job* job = jobs.Pop()) delete job;
    rows = cJobRows();
    SetUp();
    RowDrag drag;
    // The drag remembers its job by serial number and asks for the row again when the mouse moves.
    // Neither a stale row number nor a pointer to a deleted job is then ever used.
    auto rowOf = [this](std::uint64_t serial) { return rows.IndexOfSerial(serial); };
    for (const DragEvent& e : c.events) {
      DragAction got;
      switch (e.kind) {
        case DragEvent::kPress: {
          Job* job = rows.At(e.row);
          // A press below or outside the rows has no job and is passed as serial 0. The press
          // still counts, so its release ends the click.
          drag.Press(e.row, job ? job->Serial() : 0);
          continue;
        }
        case DragEvent::kMove: got = drag.Move(e.row, e.leftDown, rowOf); break;
        case DragEvent::kRelease: got = drag.Release(); break;
        case DragEvent::kCancel: got = drag.Cancel(); break;
        // The drag is not told of the removal. It must find out at its next move, when the lookup
        // gives another row or none.
        case DragEvent::kRemove: Drop(rows.At(e.row)->szName); continue;
      }
      EXPECT_EQ(got, e.expected) << "event " << (&e - c.events.data());
      // RowDrag only reports the swap, so it has to be done here before the next event. Without it
      // the second move to row 3 in the first case would still find B in row 1 and ask for the
      // same swap again.
      if (got.swap) rows.Move(got.from, got.to, nullptr);
    }
    EXPECT_EQ(Names(rows), c.order);
    EXPECT_FALSE(drag.Pressed());
  }
}

// With processing off the status is 0 even if a task is under way. With it on, a running task
// raises the status from 1 to 2.
TEST(NetStatus, FromProcessingAndTasksUnderWay) {
  struct Row {
    int processing, busy, status;
    const char* text;
  } rows[] = {{0, 0, 0, "INACTIVE"}, {0, 1, 0, "INACTIVE"}, {1, 0, 1, "ACTIVE"}, {1, 1, 2, "PROCESSING"}};
  for (const Row& r : rows) {
    EXPECT_EQ(NetStatus(r.processing, r.busy), r.status);
    EXPECT_STREQ(NetStatusText(r.status), r.text);
  }
}

TEST(JobMenu, FollowsTheSelectedJobsState) {
  EXPECT_EQ(MenuStateFor(nullptr), JobMenuState{});
  struct Row {
    JobState state;
    bool start, stop;
  } rows[] = {{jsProcessing, false, true}, {jsWaiting, false, true}, {jsStopped, true, false},
              {jsComplete, false, false},  {jsDeleted, false, false}, {jsErrored, false, false},
              {jsUnknown, false, false}};
  for (const Row& r : rows) {
    Job job("J");
    job.State = r.state;
    // The third and fourth flags are set for a job in any state. The last two stay false even for
    // jsErrored, since this job has no errored tasks and the state alone does not set them.
    EXPECT_EQ(MenuStateFor(&job), (JobMenuState{r.start, r.stop, true, true, false, false})) << int(r.state);
  }
}

// The fields of the status window in container order with their header
// widths at 7-pixel base units.
std::vector<FieldSlot> StatusFields() {
  struct F {
    // The order matters as much as the widths: positions are given out in this order, and the
    // short status 204 stands before the type column 203. The headers and separators come last, so
    // loops over the columns can stop at the first header.
    int id, units;
  } const fields[] = {{201, 50}, {202, 46}, {204, 9},  {203, 22}, {205, 9},  {211, 29}, {212, 31}, {221, 24},
                      {222, 23}, {231, 23}, {241, 34}, {200, 50}, {210, 50}, {220, 50}, {230, 9},  {400, 1},
                      {410, 1},  {420, 1},  {430, 1}};
  std::vector<FieldSlot> slots;
  for (const F& f : fields) {
    FieldSlot s;
    s.id = f.id;
    // Dialog units become pixels by integer division: 50 units give 350 / 4 = 87, 46 give 80 and 9
    // give 15. These are the numbers the position checks below use.
    s.width = f.units * 7 / 4;
    s.header = f.id == 200 || f.id == 210 || f.id == 220 || f.id == 230 || f.id >= 400;
    slots.push_back(s);
  }
  return slots;
}

// The column states as the settings record sets them.
class SlotView : public testing_support::ColumnsOnlyView {
 public:
  explicit SlotView(std::vector<FieldSlot>& slots) : slots_(slots) {}
  // A negative value of on only asks, while 0 or 1 sets the column. The returned state is the one
  // before the change, and unknown ids and headers answer 0.
  int ColumnEnabled(int id, int on) override {
    FieldSlot* s = Find(id);
    if (!s) return 0;
    const int old = s->enabled && !s->header;
    if (on >= 0) s->enabled = on != 0;
    return old;
  }
  // The pointer goes into the caller's vector and stays valid only while that vector does not
  // grow. The tests build the whole vector before they make a view.
  FieldSlot* Find(int id) {
    auto it = std::find_if(slots_.begin(), slots_.end(), [id](const FieldSlot& s) { return s.id == id; });
    return it == slots_.end() ? nullptr : &*it;
  }

 private:
  std::vector<FieldSlot>& slots_;
};

std::vector<int> ColumnOrder(const std::vector<FieldSlot>& slots) {
  std::vector<int> order;
  for (const FieldSlot& s : slots)
    if (CountsAsColumn(s)) order.push_back(s.id);
  return order;
}

TEST(Columns, DefaultsShowEveryLongColumnInOrder) {
  std::vector<FieldSlot> slots = StatusFields();
  SlotView view(slots);
  cPrefs prefs(0, &view);
  // The record passes its settings to the view, which sets the enabled flags. Only then can
  // PositionFields give out the places, since disabled columns take no room.
  prefs.PutProgPrefs(PREF_DISPLAY);
  PositionFields(slots, 2000);
  EXPECT_EQ(ColumnOrder(slots), (std::vector<int>{201, 202, 203, 211, 212, 221, 222, 231, 241}));
  EXPECT_EQ(view.Find(201)->pos, 0);
  EXPECT_EQ(view.Find(202)->pos, 87 + 1);
  EXPECT_EQ(view.Find(203)->pos, 88 + 80 + 1);
  EXPECT_EQ(view.Find(204)->pos, view.Find(203)->pos);  // the short column takes no room
}

TEST(Columns, ShortStatusAndTypeTakeTheLongOnesPlace) {
  std::vector<FieldSlot> slots = StatusFields();
  SlotView view(slots);
  cPrefs prefs(0, &view);
  prefs.wMinStatus = prefs.wMinType = 1;
  prefs.PutProgPrefs(PREF_DISPLAY);
  PositionFields(slots, 2000);
  EXPECT_EQ(ColumnOrder(slots), (std::vector<int>{201, 204, 205, 211, 212, 221, 222, 231, 241}));
  EXPECT_EQ(view.Find(204)->pos, 88);
  // The long status 202 and the long type 203 are off and add nothing, so 205 follows straight
  // after 204 at 88 + 15 + 1 = 104.
  EXPECT_EQ(view.Find(205)->pos, 88 + 15 + 1);
}

// Every combination of the eight display settings lays the columns out
// one after another, the group headers centred over their groups and the
// separators at the groups' ends.
TEST(Columns, EveryCombinationOfTheDisplaySettings) {
  for (unsigned bits = 0; bits < 256; ++bits) {
    SCOPED_TRACE(bits);
    std::vector<FieldSlot> slots = StatusFields();
    SlotView view(slots);
    cPrefs prefs(0, &view);
    std::int16_t* settings[] = {&prefs.wStatus, &prefs.wMinStatus, &prefs.wType,   &prefs.wMinType,
                                &prefs.wFrames, &prefs.wReceived,  &prefs.wErrors, &prefs.wPctRend};
    // Bit i switches setting i, so bits = 3 asks for the short status and bits = 2 sets wMinStatus
    // without wStatus, which must show neither status column.
    for (int i = 0; i < 8; ++i) *settings[i] = (bits >> i) & 1;
    prefs.PutProgPrefs(PREF_DISPLAY);
    // The width grows with the pattern so that the edge of the list cuts the columns at many
    // different places.
    const int listWidth = 300 + static_cast<int>(bits);
    PositionFields(slots, listWidth);

    EXPECT_EQ(view.Find(202)->enabled, prefs.wStatus && !prefs.wMinStatus);
    EXPECT_EQ(view.Find(204)->enabled, prefs.wStatus && prefs.wMinStatus);
    EXPECT_EQ(view.Find(203)->enabled, prefs.wType && !prefs.wMinType);
    EXPECT_EQ(view.Find(205)->enabled, prefs.wType && prefs.wMinType);
    int pos = 0;
    for (const FieldSlot& s : slots) {
      if (s.header) break;
      EXPECT_EQ(s.pos, pos) << s.id;
      // Visibility follows from the position alone, so it is checked for disabled columns too;
      // whether a column is enabled is kept apart.
      EXPECT_EQ(s.visible, s.pos + s.width < listWidth) << s.id;
      pos += s.enabled ? s.width + 1 : 0;
    }
    for (int g : {200, 210, 220, 230}) {
      // In each group the first column is the header's number plus 1, and the next group starts at
      // plus 11: 210 spans from 211 to 221.
      const int first = view.Find(g + 1)->pos, next = view.Find(g + 11)->pos;
      // A group with its columns off has next equal to first. Its 87-pixel header is then moved by
      // -87 >> 1 = -44; a division by 2 would give -43.
      EXPECT_EQ(view.Find(g)->pos, first + ((next - first - view.Find(g)->width) >> 1)) << g;
      if (FieldSlot* separator = view.Find(g + 200)) {
        EXPECT_EQ(separator->pos, next) << g;
      }
    }
    // Read back, the record gets the same settings (the long forms implied
    // by the short ones).
    cPrefs back(0, &view);
    back.GetProgPrefs(PREF_DISPLAY);
    // With the status off neither form is shown, so a lone wMinStatus cannot be read back from the
    // columns.
    EXPECT_EQ(back.wMinStatus, prefs.wStatus && prefs.wMinStatus);
    EXPECT_EQ(back.wFrames, prefs.wFrames);
    EXPECT_EQ(back.wPctRend, prefs.wPctRend);
  }
}

TEST(Columns, ColumnsPastTheListWidthAreHiddenWithAllAfterThem) {
  std::vector<FieldSlot> slots = StatusFields();
  PositionFields(slots, 300);
  bool past = false;
  for (const FieldSlot& s : slots) {
    if (s.header) break;
    if (!s.enabled) continue;
    if (!s.visible) past = true;
    // Positions only grow, so once one enabled column is past the width no later one may come
    // back.
    EXPECT_EQ(!s.visible, past) << s.id;
  }
  EXPECT_TRUE(past);
  // A right edge exactly at the width is already past it.
  std::vector<FieldSlot> one = {{201, 99, false, true, 0, true}};
  PositionFields(one, 99);
  EXPECT_FALSE(one[0].visible);
  PositionFields(one, 100);
  EXPECT_TRUE(one[0].visible);
}

TEST(Cells, RectanglesInsideTheGridLines) {
  const Box item{0, 32, 500, 48};
  FieldSlot field{202, 80, false, true, 88, true};
  const Box cell = FieldRect(item, field);
  // The cell starts one pixel inside the field and the row, 88 + 1 and 32 + 1, and ends 2 above
  // the row's bottom. The square is as wide as the cell is high, 13 pixels. The bar runs on to the
  // row's right edge less 1, beyond the cell's own right side.
  EXPECT_EQ(cell, (Box{89, 33, 88 + 81 - 1, 46}));
  EXPECT_EQ(StatusSquare(cell), (Box{90, 33, 90 + 13, 46}));
  EXPECT_EQ(PercentBarRect(cell, item), (Box{90, 33, 499, 46}));
  field.enabled = false;
  EXPECT_EQ(FieldRect(item, field).Width(), -2);  // a disabled column has no cell
}

TEST(PercentBar, SplitsWhereTheBarEnds) {
  const Box bar{100, 10, 141, 24};  // 41 pixels wide, 14 high
  struct Row {
    unsigned long percent;
    int doneRight;  // the first pixel of the remaining part
  } rows[] = {{0, 100}, {50, 121}, {99, 141}, {100, 141}, {250, 141}, {4000000000ul, 141}, {1, 100}, {2, 101}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.percent);
    // The split is rounded to the nearest pixel: 50 percent of 41 gives (2050 + 50) / 100 = 21, so
    // 99 percent already fills the bar and 1 percent shows nothing. Clamping comes first and on
    // the unsigned value, because 4000000000 would be negative as a 32-bit int.
    const BarSplit split = SplitBar(bar, ClampPercent(r.percent), 20, 10);
    // An empty part may have any edges, so the bar's own edge is compared in its place.
    EXPECT_EQ(split.done.Width() > 0 ? split.done.right : bar.left, r.doneRight);
    EXPECT_EQ(split.left.Width() > 0 ? split.left.left : bar.right, r.doneRight == bar.left ? bar.left : r.doneRight);
    EXPECT_EQ(split.done.Width() + split.left.Width(), bar.Width());
    EXPECT_EQ(split.textX, 110);
    EXPECT_EQ(split.textY, 12);
  }
  // A text wider than the bar stays centred on it.
  EXPECT_EQ(SplitBar({0, 0, 10, 8}, 0, 15, 9).textX, -3);
  EXPECT_EQ(SplitBar({0, 0, 10, 8}, 0, 15, 9).textY, -1);
  EXPECT_EQ(ClampPercent(250), 100);
}

// The values sit beyond the limits of narrower types: 40000 is too large for a signed 16-bit
// number, 65536 would wrap to 0 in 16 bits, and 4294967295 would show as -1 if signed. A zero
// error count is left blank, unlike the other counts.
TEST(Cells, CountsShowTheirWholeUnsignedValue) {
  struct Row {
    unsigned long count;
    const char* text;
    const char* errors;
  } rows[] = {{0, "0", ""}, {3, "3", "3"}, {40000, "40000", "40000"}, {65536, "65536", "65536"},
              {4294967295ul, "4294967295", "4294967295"}};
  for (const Row& r : rows) {
    EXPECT_EQ(CountText(r.count), r.text);
    EXPECT_EQ(ErrorsText(r.count), r.errors);
  }
}

TEST(States, SquaresLettersAndNames) {
  struct Row {
    JobState state;
    SquareColour square;
    char letter;
    LetterColour ink;
    int name;
  } rows[] = {
      {jsDeleted, SquareColour::kDeleted, 'D', LetterColour::kWhite, 145},
      {jsProcessing, SquareColour::kProcessing, 'P', LetterColour::kBlack, 146},
      {jsWaiting, SquareColour::kWaiting, 'W', LetterColour::kWhite, 147},
      {jsComplete, SquareColour::kComplete, 'C', LetterColour::kWhite, 148},
      {jsStopped, SquareColour::kStopped, 'S', LetterColour::kBlack, 149},
      {jsErrored, SquareColour::kErrored, 'E', LetterColour::kWhite, 150},
      {jsUnknown, SquareColour::kBlack, '?', LetterColour::kRed, 144},
      {static_cast<JobState>(9), SquareColour::kBlack, '?', LetterColour::kRed, 144},
  };
  for (const Row& r : rows) {
    // A value outside the enumeration, such as 9, must get the same look as jsUnknown and not run
    // past a table.
    const StateLook look = LookOf(r.state);
    EXPECT_EQ(look.square, r.square);
    EXPECT_EQ(look.letter, r.letter);
    EXPECT_EQ(look.letterColour, r.ink);
    EXPECT_EQ(look.nameString, r.name);
  }
}

}  // namespace
