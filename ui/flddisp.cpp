/*
 * Ties each column's slot to its header control and paints the list's rows. The container copies
 * the slots out, has the pure layout place them and hands the results back, which moves and shows
 * or hides the controls. For a row it calls DrawJobField on the enabled fields in turn; each takes
 * its value from the job and passes it to the text, number, square or bar drawing, and the grid
 * lines go on last. The fields share one painter and leave their pens behind, so each sets the pen
 * it needs. After a column is enabled or disabled, the others move only when PositionFields runs
 * again.
 */
#include "ui/flddisp.h"


#include "job/job.h"
#include "platform/strings.h"
#include "ui/controls.h"
#include "ui/uilook.h"

namespace ui {

namespace {

constexpr int kTypeNames = 152;
const QColor kGrid(127, 127, 127);

QString TableString(int id) {
  const char* text = platform::LoadString(id);
  return text ? QString::fromLatin1(text) : QString();
}

QRect ToQRect(const Box& b) { return QRect(b.left, b.top, b.Width(), b.Height()); }

// FrameRect with a black brush: a one-pixel frame inside the box.
void FrameBlack(QPainter& p, const Box& b) {
  if (b.Width() <= 0 || b.Height() <= 0) return;
  const QRect r = ToQRect(b);
  p.fillRect(r.left(), r.top(), r.width(), 1, Qt::black);
  // QRect's bottom() and right() are the last pixels inside, top + height - 1 and left + width -
  // 1, so these strips stay within the box.
  p.fillRect(r.left(), r.bottom(), r.width(), 1, Qt::black);
  p.fillRect(r.left(), r.top(), 1, r.height(), Qt::black);
  p.fillRect(r.right(), r.top(), 1, r.height(), Qt::black);
}

QColor SquareColourOf(const cColorTable& c, SquareColour s) {
  switch (s) {
    case SquareColour::kDeleted: return c.rgbDeleted;
    case SquareColour::kProcessing: return c.rgbProcessing;
    case SquareColour::kWaiting: return c.rgbWaiting;
    case SquareColour::kComplete: return c.rgbComplete;
    case SquareColour::kStopped: return c.rgbStopped;
    case SquareColour::kErrored: return c.rgbErrored;
    case SquareColour::kBlack: break;
  }
  return c.rgbBlack;
}

QColor LetterColourOf(LetterColour l) {
  switch (l) {
    case LetterColour::kWhite: return Qt::white;
    case LetterColour::kBlack: return Qt::black;
    case LetterColour::kRed: break;
  }
  return QColor(255, 0, 0);
}

// The cast keeps the offset within 0 to 255, so a type held in a signed char can't reach below the
// first name.
QString TypeName(const Job& job) { return TableString(kTypeNames + static_cast<unsigned char>(job.GetJobType())); }

}  // namespace

cDispField::cDispField(QWidget* hDlg, cJobListBox* list, int id) : hWndHdr(GetDlgItem(hDlg, id)) {
  // Slots count from the list's client edge, controls from their parent's, and nListX is the
  // difference: with 8, a control at x 108 has position 100.
  nListX = list ? list->x() + list->ClientRect().x() : 0;
  slot_.id = id;
  if (hWndHdr) {
    slot_.pos = hWndHdr->x() - nListX;
    slot_.width = hWndHdr->width();
  }
}

int cDispField::Enabled(int v) {
  const int old = slot_.enabled ? 1 : 0;
  if (v >= 0) {
    slot_.enabled = v != 0;
    ShowHeader();
  }
  return old;
}

void cDispField::ShowHeader() {
  // Both flags must hold: enabling a column outside the list doesn't show its header, and a new
  // layout doesn't bring back a disabled one.
  if (hWndHdr) hWndHdr->setVisible(slot_.enabled && slot_.visible);
}

void cDispField::SetFieldPos(const FieldSlot& placed) {
  slot_.pos = placed.pos;
  slot_.visible = placed.visible;
  if (hWndHdr) hWndHdr->move(placed.pos + nListX, hWndHdr->y());
  ShowHeader();
}

void cDispField::DrawTxtField(RowDraw& row, const QString& text) {
  // DrawFields tests only the enabled flag, so a column the layout found too far right is stopped
  // here.
  if (!Drawn()) return;
  row.painter.setPen(row.text);
  const Qt::Alignment align = (rightAligned_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  row.painter.drawText(ToQRect(FieldRect(row)), static_cast<int>(align) | Qt::TextSingleLine, text);
}

void cDispField::DrawNumField(RowDraw& row, unsigned long n) {
  DrawTxtField(row, QString::fromStdString(CountText(n)));
}

void cDispName::DrawJobField(RowDraw& row, const Job& job) { DrawTxtField(row, QString::fromLatin1(job.szName)); }

cDispStatInd::cDispStatInd(QWidget* hDlg, cJobListBox* list, int id, const cColorTable& colors)
    : cDispField(hDlg, list, id), colors_(colors) {}

// Doesn't test Drawn() itself, as both callers do so first. It leaves the letter's pen set, which
// is why cDispStat sets the text colour again.
void cDispStatInd::DrawSquare(RowDraw& row, const Job& job) {
  const StateLook look = LookOf(job.State);
  const Box square = StatusSquare(FieldRect(row));
  QPainter& p = row.painter;
  p.fillRect(ToQRect(square), SquareColourOf(colors_, look.square));
  FrameBlack(p, square);
  p.setPen(LetterColourOf(look.letterColour));
  p.drawText(ToQRect(square), Qt::AlignCenter | Qt::TextSingleLine, QString(QChar::fromLatin1(look.letter)));
}

void cDispStatInd::DrawJobField(RowDraw& row, const Job& job) {
  if (Drawn()) DrawSquare(row, job);
}

Box cDispStat::GetFieldRect(const RowDraw& row) const {
  Box r = FieldRect(row);
  // Clears the square and a one-pixel gap: in a cell 15 high starting at 11 the square covers 12
  // to 26 and the name starts at 28.
  r.left += r.Height() + 2;
  return r;
}

void cDispStat::DrawJobField(RowDraw& row, const Job& job) {
  if (!Drawn()) return;
  DrawSquare(row, job);
  row.painter.setPen(row.text);
  row.painter.drawText(ToQRect(GetFieldRect(row)), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       TableString(LookOf(job.State).nameString));
}

void cDispType::DrawJobField(RowDraw& row, const Job& job) { DrawTxtField(row, TypeName(job)); }

void cDispTypeMin::DrawJobField(RowDraw& row, const Job& job) { DrawTxtField(row, TypeName(job).left(1)); }

void cDispQueued::DrawJobField(RowDraw& row, const Job& job) { DrawNumField(row, job.GetFramesQueued()); }

void cDispRend::DrawJobField(RowDraw& row, const Job& job) { DrawNumField(row, job.GetFramesRendered()); }

void cDispRDisk::DrawJobField(RowDraw& row, const Job& job) { DrawNumField(row, job.Counts()[crNetToDisk].lDone); }

void cDispRVTR::DrawJobField(RowDraw& row, const Job& job) { DrawNumField(row, job.Counts()[crNetToVtr].lDone); }

void cDispErrs::DrawJobField(RowDraw& row, const Job& job) {
  DrawTxtField(row, QString::fromStdString(ErrorsText(job.lErrors())));
}

namespace {

QFont BarFont(int lineHeight) {
  QFont font(kUiFontFamily);
  font.setBold(true);
  // Three quarters, rounded to the nearest: 13 gives 41 / 4 = 10. The floor of 1 is there because
  // Qt wants a pixel size above zero.
  font.setPixelSize(std::max(1, (lineHeight * 3 + 2) / 4));
  return font;
}

}  // namespace

// The metrics are built from hFont, so hFont must stay declared before metrics_. The colours are
// kept by reference and must outlive the field.
cPctField::cPctField(QWidget* hDlg, cJobListBox* list, int id, int lineHeight, const cColorTable& colors)
    : cDispField(hDlg, list, id), hFont(BarFont(lineHeight)), metrics_(hFont), colors_(colors) {}

Box cPctField::GetFieldRect(const RowDraw& row) const {
  Box r = FieldRect(row);
  r.left += 1;
  return r;
}

void cPctField::DrawNumField(RowDraw& row, unsigned long value) {
  if (!Drawn()) return;
  const Box bar = GetFieldRect(row);
  const int percent = ClampPercent(value);
  const QString text = QString::number(percent) + '%';
  const BarSplit split = SplitBar(bar, percent, metrics_.horizontalAdvance(text), metrics_.height());
  QPainter& p = row.painter;
  p.save();
  p.setFont(hFont);
  // drawText with a point takes the baseline, so the ascent is added to the text's top.
  const QPoint at(split.textX, split.textY + metrics_.ascent());
  // Both parts draw the same text at the same point, each clipped to its own box, so a digit lying
  // across the boundary is black on one side and white on the other.
  auto part = [&](const Box& box, const QColor& background, const QColor& ink) {
    if (box.Width() <= 0) return;
    p.setClipRect(ToQRect(box));
    p.fillRect(ToQRect(box), background);
    p.setPen(ink);
    p.drawText(at, text);
  };
  part(split.done, colors_.rgbBarDone, Qt::black);
  part(split.left, colors_.rgbBarLeft, Qt::white);
  p.restore();
  // Framed after restore(), since the clip of the last part would cut the frame off.
  FrameBlack(p, bar);
}

// Starts from the plain cell, not cPctField's rectangle, so the left inset is applied once.
Box cDispPctRend::GetFieldRect(const RowDraw& row) const { return PercentBarRect(FieldRect(row), row.item); }

void cDispPctRend::DrawJobField(RowDraw& row, const Job& job) { DrawNumField(row, job.GetPercentDone()); }

cHdrField::cHdrField(QWidget* hDlg, cJobListBox* list, int id) : cDispField(hDlg, list, id) { slot_.header = true; }

// The 0 is returned whatever the flag says, so DrawFields skips headers for cells and grid lines
// alike, while the base call still shows or hides the control.
int cHdrField::Enabled(int v) {
  cDispField::Enabled(v);
  return 0;
}

// The order of the add calls is the columns' order from left to right, so 204 stands before 203.
// The headers can come last because the layout finds them by id.
cFldCont::cFldCont(QWidget* hDlg, cJobListBox* list, int lineHeight, const cColorTable& colors)
    : hGridPen(kGrid, 0) {
  auto add = [this](cDispField* field) { fields_.emplace_back(field); };
  add(new cDispName(hDlg, list, 201));
  add(new cDispStat(hDlg, list, 202, colors));
  add(new cDispStatInd(hDlg, list, 204, colors));
  add(new cDispType(hDlg, list, 203));
  add(new cDispTypeMin(hDlg, list, 205));
  add(new cDispQueued(hDlg, list, 211));
  add(new cDispRend(hDlg, list, 212));
  add(new cDispRDisk(hDlg, list, 221));
  add(new cDispRVTR(hDlg, list, 222));
  add(new cDispErrs(hDlg, list, 231));
  add(new cDispPctRend(hDlg, list, 241, lineHeight, colors));
  for (int id : {200, 210, 220, 230, 400, 410, 420, 430}) add(new cHdrField(hDlg, list, id));
  // Each id here must have been added above, as the pointer isn't tested.
  for (int id : {211, 212, 221, 222, 231}) GetIDPtr(id)->SetRightAligned();
}

cDispField* cFldCont::GetIDPtr(int id) const {
  for (const auto& field : fields_)
    if (field->FieldID() == id) return field.get();
  return nullptr;
}

int cFldCont::Enabled(int id, int value) {
  cDispField* field = GetIDPtr(id);
  return field ? field->Enabled(value) : 0;
}

void cFldCont::PositionFields(int listWidth) {
  std::vector<FieldSlot> placed;
  placed.reserve(fields_.size());
  for (const auto& field : fields_) placed.push_back(field->Slot());
  // The qualifier reaches the free function, which this member's name hides. It keeps the order of
  // the slots, so index i still matches on the way back.
  ui::PositionFields(placed, listWidth);
  for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i]->SetFieldPos(placed[i]);
}

void cFldCont::DrawFields(RowDraw& row, const Job& job) {
  for (const auto& field : fields_)
    if (field->Enabled(-1)) field->DrawJobField(row, job);
  QPainter& p = row.painter;
  p.setPen(hGridPen);
  // drawLine paints its end point too, while the box's right and bottom lie just outside the row,
  // hence one less for each.
  const int bottom = row.item.bottom - 1;
  p.drawLine(row.item.left, bottom, row.item.right - 1, bottom);
  for (const auto& field : fields_)
    if (field->Enabled(-1) && field->FieldPos() > 4) {
      const int x = row.item.left + field->FieldPos();
      p.drawLine(x, row.item.top, x, row.item.bottom - 1);
    }
}

}  // namespace ui
