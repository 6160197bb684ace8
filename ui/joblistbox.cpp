/*
 * Draws a scrolled list of fixed-height job rows and turns mouse input into selection and drag
 * actions. Mouse events map a y position to a row and feed the drag state, whose answer goes to
 * Apply: that asks the parent to swap jobs or, when the drag ends, records the job list. The
 * scroll bar's value is the first visible row, and row rectangles, hit tests and repaints derive
 * from it. Code that adds or removes rows through Rows() must call RowsChanged afterwards, since
 * the row container knows nothing of the widget.
 */
#include "ui/joblistbox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "job/job.h"
#include "log/joblist.h"
#include "ui/message.h"
#include "ui/stripgeometry.h"

namespace ui {

cJobListBox::cJobListBox(QWidget* parent, int itemHeight) : QAbstractScrollArea(parent), itemHeight_(itemHeight) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // Qt no longer clears the viewport before a paint, so paintEvent has to cover the rows and the
  // space below them itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Hovering moves reach the list too, so a drag whose button-up went to
  // another window ends at the next move.
  viewport()->setMouseTracking(true);
  // The bar counts rows, not pixels, so one step is one row.
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollRange();
}

QRect cJobListBox::ClientRect() const {
  const int border = frameWidth();
  const int bar = verticalScrollBar()->sizeHint().width();
  return QRect(border, border, std::max(0, width() - 2 * border - bar), std::max(0, height() - 2 * border));
}

int cJobListBox::TopIndex() const { return verticalScrollBar()->value(); }

ui::Box cJobListBox::ItemRect(int row) const {
  const int top = (row - TopIndex()) * itemHeight_;
  return {0, top, viewport()->width(), top + itemHeight_};
}

void cJobListBox::InvalidateRow(int row) {
  if (row < 0 || row >= rows_.Count()) return;
  const ui::Box b = ItemRect(row);
  if (b.bottom <= 0 || b.top >= viewport()->height()) return;
  viewport()->update(b.left, b.top, b.Width(), b.Height());
}

void cJobListBox::RowsChanged() {
  UpdateScrollRange();
  viewport()->update();
}

void cJobListBox::SelectRow(int row) {
  const int before = rows_.Selected();
  // Select returns false for the row already selected, so the parent is told only of a change; the
  // scrolling below runs either way.
  if (rows_.Select(row)) {
    InvalidateRow(before);
    InvalidateRow(rows_.Selected());
    NotifyParent(this, LBN_SELCHANGE);
  }
  const int selected = rows_.Selected();
  if (selected < 0) return;
  // Only whole rows count: 105 pixels of 20-pixel rows give 5. Selecting row 7 with row 0 on top
  // then scrolls to 7 - 5 + 1 = 3, which makes row 7 the last whole row in view.
  const int visible = std::max(1, viewport()->height() / itemHeight_);
  if (selected < TopIndex())
    verticalScrollBar()->setValue(selected);
  else if (selected >= TopIndex() + visible)
    verticalScrollBar()->setValue(selected - visible + 1);
}

int cJobListBox::RowAtY(int y) const { return RowAt(y, itemHeight_, TopIndex(), rows_.Count()); }

void cJobListBox::UpdateScrollRange() {
  const int visible = std::max(1, viewport()->height() / itemHeight_);
  verticalScrollBar()->setPageStep(visible);
  // The range ends where the last page is full: 12 rows with 5 visible give 0 to 7. With fewer
  // rows than fit it is 0 to 0.
  verticalScrollBar()->setRange(0, std::max(0, rows_.Count() - visible));
}

void cJobListBox::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  const QRect dirty = event->rect();
  const int first = std::max(TopIndex(), TopIndex() + dirty.top() / itemHeight_);
  int row = first;
  for (; row < rows_.Count(); ++row) {
    const ui::Box b = ItemRect(row);
    if (b.top > dirty.bottom()) break;
    // Only the rows asked for: the changed ones of a cycle lie apart.
    if (!event->region().intersects(QRect(b.left, b.top, b.Width(), b.Height()))) continue;
    if (painter_) painter_(p, b, *rows_.At(row), row == rows_.Selected());
  }
  // The row reached is the one after the last job, or the first one below the dirty area; in the
  // second case its top lies past the dirty bottom and nothing is filled.
  const int below = ItemRect(row).top;
  if (below <= dirty.bottom()) p.fillRect(QRect(0, below, viewport()->width(), viewport()->height() - below), Qt::white);
}

void cJobListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

void cJobListBox::scrollContentsBy(int, int) { viewport()->update(); }

void cJobListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int row = RowAtY(event->position().toPoint().y());
  const Job* job = rows_.At(row);
  // The drag remembers the job's serial number as well as its row; a press outside the rows passes
  // 0.
  drag_.Press(row, job ? job->Serial() : 0);
  viewport()->setCursor(Qt::SizeVerCursor);
  SelectRow(row);
}

void cJobListBox::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_.Pressed()) return;
  const bool leftDown = event->buttons() & Qt::LeftButton;
  const int row = RowAtY(event->position().toPoint().y());
  // Looking the job up by serial finds its present row even when rows were added or removed since
  // the press.
  Apply(drag_.Move(row, leftDown, [this](std::uint64_t serial) { return rows_.IndexOfSerial(serial); }));
  // Pressed is asked again because the drag may have ended in the step above.
  if (leftDown && drag_.Pressed()) SelectRow(row);
}

void cJobListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Apply(drag_.Release());
}

void cJobListBox::hideEvent(QHideEvent* event) {
  Apply(drag_.Cancel());
  QAbstractScrollArea::hideEvent(event);
}

void cJobListBox::changeEvent(QEvent* event) {
  // Another window took the mouse (a dialog opened by a poll cycle).
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) Apply(drag_.Cancel());
  QAbstractScrollArea::changeEvent(event);
}

void cJobListBox::Apply(const DragAction& action) {
  // The swap goes before the end, so an action that carries both records the list after the move.
  if (action.swap)
    SendMessage(parentWidget(), WM_SWAPJOBS, static_cast<WPARAM>(action.from), static_cast<LPARAM>(action.to));
  if (action.end) {
    viewport()->unsetCursor();
    RecordJobList();
  }
}

}  // namespace ui
