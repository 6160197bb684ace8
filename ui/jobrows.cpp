/*
 * Keeps the rows as a vector of job pointers beside one selected index. Lookups search the vector
 * from the front, by pointer or by serial number. A removal adjusts the index, while a move
 * exchanges neighbours and leaves it alone.
 */
#include "ui/jobrows.h"

#include <algorithm>
#include <utility>

#include "job/job.h"
#include "ui/rowdrag.h"

namespace ui {

int SelectionAfterRemoval(int selected, int removed, int countAfter) {
  if (selected < 0 || countAfter <= 0) return -1;
  // With the last of 5 rows selected and removed, this gives min(4, 3) = 3, the new last row.
  if (selected == removed) return std::min(removed, countAfter - 1);
  return selected > removed ? selected - 1 : selected;
}

int cJobRows::Add(Job* job) {
  rows_.push_back(job);
  return Count() - 1;
}

int cJobRows::Remove(const Job* job) {
  const int row = IndexOf(job);
  if (row < 0) return -1;
  rows_.erase(rows_.begin() + row);
  // The row is erased first, so Count() is already the number of rows left.
  selected_ = SelectionAfterRemoval(selected_, row, Count());
  return row;
}

int cJobRows::IndexOf(const Job* job) const {
  auto it = std::find(rows_.begin(), rows_.end(), job);
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

int cJobRows::IndexOfSerial(std::uint64_t serial) const {
  auto it = std::find_if(rows_.begin(), rows_.end(), [serial](const Job* job) { return job->Serial() == serial; });
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

Job* cJobRows::At(int row) const { return row >= 0 && row < Count() ? rows_[static_cast<std::size_t>(row)] : nullptr; }

bool cJobRows::Select(int row) {
  if (row >= Count()) row = -1;
  if (row < -1) row = -1;
  // Rows outside the list have become -1 by now, so asking for row 9 of 5 with nothing selected
  // reports no change.
  if (row == selected_) return false;
  selected_ = row;
  return true;
}

bool cJobRows::Move(int from, int to, const Swapped& swapped) {
  for (const auto& [row, next] : SwapSteps(from, to)) {
    Job* a = At(row);
    Job* b = At(next);
    if (!a || !b) return false;
    std::swap(rows_[static_cast<std::size_t>(row)], rows_[static_cast<std::size_t>(next)]);
    // The callback runs after the exchange: a now stands in row next and b in row.
    if (swapped) swapped(row, next, a, b);
  }
  return true;
}

}  // namespace ui
