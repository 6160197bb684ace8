#pragma once
// The job list of the status window: our own scroll area of fixed-height
// rows whose item is the Job. The rows are painted by the status window's
// columns; a changed job repaints only its row. The selection follows the
// mouse while the left button is down, and a press starts a drag that
// moves the pressed job row by row (through the swap message to the
// status window) and writes the job list when it ends.
#include <QAbstractScrollArea>
#include <functional>

#include "ui/box.h"
#include "ui/jobrows.h"
#include "ui/rowdrag.h"
#include "ui/winmsg.h"

namespace ui {

// To the status window: move the dragged job from row wParam to row lParam.
constexpr unsigned WM_SWAPJOBS = 0x1200;

class cJobListBox : public QAbstractScrollArea {
 public:
  using RowPainter = std::function<void(QPainter& painter, const ui::Box& item, const Job& job, bool selected)>;

  cJobListBox(QWidget* parent, int itemHeight);

  cJobRows& Rows() { return rows_; }
  const cJobRows& Rows() const { return rows_; }
  void SetRowPainter(RowPainter painter) { painter_ = std::move(painter); }

  int ItemHeight() const { return itemHeight_; }
  // The rows' area inside the border and left of the scroll bar, in the
  // list's coordinates, worked out from the list's own size so that it holds
  // before the list was ever shown.
  QRect ClientRect() const;
  // The first visible row.
  int TopIndex() const;
  // The rectangle of `row` in the viewport's coordinates.
  ui::Box ItemRect(int row) const;
  // Repaints one row (no erase).
  void InvalidateRow(int row);
  // The number of rows changed: the scroll range follows, all is repainted.
  void RowsChanged();
  // Selects `row` and keeps it in view; tells the parent when it changed.
  void SelectRow(int row);

  const RowDrag& Drag() const { return drag_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  int RowAtY(int y) const;
  void Apply(const DragAction& action);
  void UpdateScrollRange();

  cJobRows rows_;
  RowDrag drag_;
  RowPainter painter_;
  int itemHeight_;
};

}  // namespace ui
