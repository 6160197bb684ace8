#pragma once
// The rows of the job status list without any widget: one job per row in
// the job container's order, the one selected row, and the moves of a drag
// as neighbour swaps. A row holds its job; it owns nothing.
#include <cstdint>
#include <functional>
#include <vector>

class Job;

namespace ui {

// The selected row after row `removed` went, `countAfter` rows being left:
// the same job when another row was selected (one row up when it was below
// the removed one), none when none was; when the selected row itself went,
// the row that moved into its place, or the new last row.
int SelectionAfterRemoval(int selected, int removed, int countAfter);

class cJobRows {
 public:
  // Appends a row for `job`; selects nothing. Returns its row.
  int Add(Job* job);
  // Removes the job's row and moves the selection as SelectionAfterRemoval
  // says. The row it had, or -1 when it had none.
  int Remove(const Job* job);
  // The job's row, or -1.
  int IndexOf(const Job* job) const;
  // The row of the job with serial number `serial`, or -1.
  int IndexOfSerial(std::uint64_t serial) const;

  int Count() const { return static_cast<int>(rows_.size()); }
  // The job of `row`, or null outside the rows.
  Job* At(int row) const;

  // The selected row, -1 for none.
  int Selected() const { return selected_; }
  Job* SelectedJob() const { return At(selected_); }
  // Selects `row` (-1 or a row outside the list: none). True when the
  // selection changed.
  bool Select(int row);

  // Moves the job of row `from` to row `to` by neighbour swaps; after each
  // swap `swapped(row, next, a, b)` hears which rows exchanged jobs a and b,
  // so that the job container can follow. The selection stays on its row.
  // False when a row is missing; the swaps made before it stay.
  using Swapped = std::function<void(int row, int next, Job* a, Job* b)>;
  bool Move(int from, int to, const Swapped& swapped);

 private:
  std::vector<Job*> rows_;
  int selected_ = -1;
};

}  // namespace ui
