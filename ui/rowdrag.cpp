/*
 * Turns mouse events into swap or end actions, and a long move into neighbour swaps. Move does
 * nothing until Press has been called, and every ending goes through End, which clears the state.
 */
#include "ui/rowdrag.h"

namespace ui {

void RowDrag::Press(int row, std::uint64_t serial) {
  pressed_ = true;
  serial_ = row >= 0 ? serial : 0;
}

DragAction RowDrag::Move(int row, bool leftDown, const RowOfJob& rowOf) {
  if (!pressed_) return {};
  if (!leftDown) return End();
  if (serial_ == 0 || row < 0) return {};
  // Looked up on each move, since earlier swaps change the job's row.
  const int now = rowOf(serial_);
  if (now < 0) return End();
  DragAction action;
  if (now != row) {
    action.swap = true;
    action.from = now;
    action.to = row;
  }
  return action;
}

DragAction RowDrag::Release() { return End(); }

DragAction RowDrag::Cancel() { return pressed_ ? End() : DragAction{}; }

DragAction RowDrag::End() {
  pressed_ = false;
  serial_ = 0;
  DragAction action;
  action.end = true;
  return action;
}

std::vector<std::pair<int, int>> SwapSteps(int from, int to) {
  std::vector<std::pair<int, int>> steps;
  const int step = from < to ? 1 : -1;
  // From 2 to 4 gives (2,3), (3,4); from 4 to 2 gives (4,3), (3,2).
  for (int row = from; row != to; row += step) steps.emplace_back(row, row + step);
  return steps;
}

}  // namespace ui
