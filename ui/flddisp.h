#pragma once
// The columns of the job status list. Each field is tied to its header
// control in the status window by the control's id: the control's width is
// the column's, and laying the columns out moves and shows or hides it. The
// container holds the fields in their fixed order and draws a row by asking
// each enabled field for its cell of the row's job.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/colortable.h"
#include "ui/fieldlayout.h"
#include "ui/joblistbox.h"

class Job;

namespace ui {

// One row being drawn: where, and in which colours its texts go.
struct RowDraw {
  QPainter& painter;
  Box item;          // the whole row, the bottom grid line included
  QColor text;       // black, or white on a selected row
};

class cDispField {
 public:
  // The field of control `id` of the status window `hDlg`, whose list is
  // `list`; the header control's left edge and width give its position and
  // width.
  cDispField(QWidget* hDlg, cJobListBox* list, int id);
  virtual ~cDispField() = default;
  cDispField(const cDispField&) = delete;
  cDispField& operator=(const cDispField&) = delete;

  Box FieldRect(const RowDraw& row) const { return ui::FieldRect(row.item, slot_); }
  int FieldID() const { return slot_.id; }
  int FieldWidth() const { return ui::FieldWidth(slot_); }
  int FieldPos() const { return slot_.pos; }
  // The rectangle the field draws in; by default its cell.
  virtual Box GetFieldRect(const RowDraw& row) const { return FieldRect(row); }
  bool Visible() const { return slot_.visible; }
  // v 0 or 1 enables or disables the column and shows or hides its header
  // at once; -1 only asks. Returns the state before.
  virtual int Enabled(int v);
  // Takes the position and visibility the layout gave and moves the header
  // control there, keeping its height on the window.
  void SetFieldPos(const FieldSlot& placed);

  virtual void DrawTxtField(RowDraw& row, const QString& text);
  virtual void DrawNumField(RowDraw& row, unsigned long n);
  virtual void DrawJobField(RowDraw& row, const Job& job) = 0;

  const FieldSlot& Slot() const { return slot_; }
  void SetRightAligned() { rightAligned_ = true; }

 protected:
  bool Drawn() const { return slot_.enabled && slot_.visible; }
  void ShowHeader();

  FieldSlot slot_;

 private:
  QPointer<QWidget> hWndHdr;
  int nListX;  // the list's client left edge in the window's coordinates
  bool rightAligned_ = false;
};

class cDispName : public cDispField {
 public:
  using cDispField::cDispField;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

// A square in the state's colour with the state's letter.
class cDispStatInd : public cDispField {
 public:
  cDispStatInd(QWidget* hDlg, cJobListBox* list, int id, const cColorTable& colors);
  Box GetFieldRect(const RowDraw& row) const override { return StatusSquare(FieldRect(row)); }
  void DrawTxtField(RowDraw&, const QString&) override {}
  void DrawNumField(RowDraw&, unsigned long) override {}
  void DrawJobField(RowDraw& row, const Job& job) override;

 protected:
  void DrawSquare(RowDraw& row, const Job& job);

 private:
  const cColorTable& colors_;
};

// The square, then the state's name.
class cDispStat : public cDispStatInd {
 public:
  using cDispStatInd::cDispStatInd;
  Box GetFieldRect(const RowDraw& row) const override;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

class cDispType : public cDispField {
 public:
  using cDispField::cDispField;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

class cDispTypeMin : public cDispField {
 public:
  using cDispField::cDispField;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

class cDispQueued : public cDispField {
 public:
  using cDispField::cDispField;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

class cDispRend : public cDispField {
 public:
  using cDispField::cDispField;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

// Frames received on disk: the Net-to-Disk tasks done.
class cDispRDisk : public cDispField {
 public:
  using cDispField::cDispField;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

// Frames received on VTR: the Net-to-VTR tasks done.
class cDispRVTR : public cDispField {
 public:
  using cDispField::cDispField;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

// The errored tasks; blank when there are none.
class cDispErrs : public cDispField {
 public:
  using cDispField::cDispField;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

// A number drawn as a percent bar whose text changes colour where the bar ends.
class cPctField : public cDispField {
 public:
  // `lineHeight` the window's text line height; the bar's font is bold and
  // three quarters of it high.
  cPctField(QWidget* hDlg, cJobListBox* list, int id, int lineHeight, const cColorTable& colors);
  Box GetFieldRect(const RowDraw& row) const override;
  void DrawTxtField(RowDraw&, const QString&) override {}
  void DrawNumField(RowDraw& row, unsigned long percent) override;

 private:
  QFont hFont;
  QFontMetrics metrics_;
  const cColorTable& colors_;
};

class cDispPctRend : public cPctField {
 public:
  using cPctField::cPctField;
  Box GetFieldRect(const RowDraw& row) const override;
  void DrawJobField(RowDraw& row, const Job& job) override;
};

// A group header or a separator: places its control, draws nothing and
// never counts as an enabled column.
class cHdrField : public cDispField {
 public:
  cHdrField(QWidget* hDlg, cJobListBox* list, int id);
  int Enabled(int v) override;
  void DrawTxtField(RowDraw&, const QString&) override {}
  void DrawNumField(RowDraw&, unsigned long) override {}
  void DrawJobField(RowDraw&, const Job&) override {}
};

class cFldCont {
 public:
  // The columns of the status window `hDlg` with list `list`, in their
  // fixed order, the right-aligned ones so.
  cFldCont(QWidget* hDlg, cJobListBox* list, int lineHeight, const cColorTable& colors);

  // The first field with `id`, or null.
  cDispField* GetIDPtr(int id) const;
  // Enabled(value) of field `id`; 0 when there is none.
  int Enabled(int id, int value);
  // Lays every field out for a list whose client area is `listWidth` wide.
  void PositionFields(int listWidth);
  // Draws every enabled field of the row and its grid lines.
  void DrawFields(RowDraw& row, const Job& job);

  const std::vector<std::unique_ptr<cDispField>>& Fields() const { return fields_; }

 private:
  std::vector<std::unique_ptr<cDispField>> fields_;
  QPen hGridPen;
};

}  // namespace ui
