#pragma once
// Reordering jobs by dragging a row of the status list, as a pure state
// machine. The drag keeps the dragged job by its serial number, not by row,
// so a row removed by the clean-up between two mouse moves can't make the
// next swap move another job; it swaps only while the left button is down,
// and a lost button-up (another window took the mouse, the list was
// hidden) ends the drag as a release does.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ui {

// What the list does after a mouse event of the drag.
struct DragAction {
  bool swap = false;  // move the job in row `from` to row `to`
  int from = -1;
  int to = -1;
  bool end = false;   // the drag ended: write the job list, restore the cursor
  bool operator==(const DragAction&) const = default;
};

class RowDrag {
 public:
  // The row of a job's serial now, or -1 when it has no row.
  using RowOfJob = std::function<int(std::uint64_t serial)>;

  // The left button went down on `row` (-1 in an empty list: no job is
  // dragged, but the release still ends the click) holding job `serial`.
  void Press(int row, std::uint64_t serial);
  // The mouse is over `row` (clamped to the rows); `leftDown` whether the
  // left button is still down. Swaps the dragged job to `row`; ends the
  // drag when the button is up or the job has lost its row.
  DragAction Move(int row, bool leftDown, const RowOfJob& rowOf);
  // The left button went up: ends the click, moved or not.
  DragAction Release();
  // The list lost the mouse or was hidden: ends a click under way as a
  // release does; nothing when there is none.
  DragAction Cancel();

  bool Pressed() const { return pressed_; }
  // The dragged job's serial, 0 when no job is dragged.
  std::uint64_t Dragged() const { return serial_; }

 private:
  DragAction End();
  bool pressed_ = false;
  std::uint64_t serial_ = 0;
};

// The neighbour swaps that move the job in row `from` to row `to`: (from,
// from ± 1), then on by one row until `to`; none when they are equal.
std::vector<std::pair<int, int>> SwapSteps(int from, int to);

}  // namespace ui
