/*
 * Shows the jobs as rows in a strip whose parts follow its size, and keeps the menu items, message
 * line and job count in step with them. WndProc receives the messages: creation builds the list
 * and the columns, a size change lays everything out and tells the follower, and a swap changes
 * the rows and the container's order together. Calls such as AddJob and UpdateJobDisplay update
 * rows and texts directly. The list and Fields_ exist only once DoCreateMessage has run, so
 * several methods test for them first.
 */
#include "ui/status.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "core/prefs.h"
#include "core/prefswindow.h"
#include "foundation/globals.h"
#include "foundation/menus.h"
#include "job/job.h"
#include "job/jobcont.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/images.h"
#include "ui/kit/kitattributes.h"
#include "ui/kit/kitdefaults.h"
#include "ui/message.h"
#include "ui/statusmenus.h"
#include "ui/uilook.h"
#include "ui/windowclass.h"

namespace ui {

namespace {

constexpr const char* kClass = "nCPDialog";
constexpr const char* kTemplate = "STATUSBOX";
constexpr const char* kHint = "Click and drag jobs to reorder";
enum : int {
  kJobList = 91, kListFrame = 92, kJobCount = 100, kNetStatus = 101, kLedLast = 110,
  kNetLabel = 151, kMessageLine = 300,
};

Box BoxOf(const QWidget* w) { return w ? Box{w->x(), w->y(), w->x() + w->width(), w->y() + w->height()} : Box{}; }
void SetBox(QWidget* w, const Box& b) {
  if (w) w->setGeometry(b.left, b.top, b.Width(), b.Height());
}

// Sizes the strip by its bottom edge: the hit test of the strip's edges
// says where the mouse is, and only the bottom edge sizes; every other
// edge and corner is as inert as the strip's inside.
class StripSizer : public QObject {
 public:
  StripSizer(QWidget* strip, cStatusWindow* owner) : QObject(strip), strip_(strip), owner_(owner) {
    // Without tracking, Qt reports moves only while a button is down, and the cursor couldn't
    // change when the mouse merely passes over the bottom edge.
    strip->setMouseTracking(true);
    strip->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton || !SizesStrip(Hit(m))) return false;
        sizing_ = true;
        startY_ = m->globalPosition().toPoint().y();
        startHeight_ = strip_->height();
        return true;
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (!sizing_) {
          if (SizesStrip(Hit(m)))
            strip_->setCursor(Qt::SizeVerCursor);
          else
            strip_->unsetCursor();
          return false;
        }
        // Measured from the press, not from the previous move, so clamping leaves no error behind.
        // A press at global y 300 on a strip 120 high, moved to y 340, asks for 160.
        const int wanted = startHeight_ + m->globalPosition().toPoint().y() - startY_;
        strip_->resize(strip_->width(),
                       ClampStripHeight(wanted, owner_->MinimumSize().height, owner_->MaximumHeight()));
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (!sizing_) return false;
        sizing_ = false;
        return true;
      default:
        return false;
    }
  }

 private:
  HitCode Hit(const QMouseEvent* m) const {
    const QPoint p = m->position().toPoint();
    return HitTest(p.x(), p.y(), strip_->width(), strip_->height(), owner_->EdgeBand());
  }

  QWidget* strip_;
  cStatusWindow* owner_;
  bool sizing_ = false;
  int startY_ = 0, startHeight_ = 0;
};

}  // namespace

int cStatusWindow::Register() { return cDialogWindow::Register(kClass, kit::kDialogClass); }

void cStatusWindow::Unregister() { cDialogWindow::Unregister(kClass); }

cStatusWindow::cStatusWindow(QWidget* hWndFrame, const QFont& ledFont, int colorBits)
    : cDialogWindow(hWndFrame), colors_(colorBits), ledFont_(ledFont), backBrush_(LoadImage("BAKBRUSH")) {
  const QFont frameFont = hWndFrame ? hWndFrame->font() : QApplication::font();
  // Both heights must be set before Create: DoCreateMessage passes them to the list and the
  // columns.
  nLineHeight = QFontMetrics(frameFont).lineSpacing();
  nItemHeight = nLineHeight + 3;
  hFont = QFont(kUiFontFamily);
  hFont.setPixelSize(nLineHeight);
  if (!Create(kTemplate, hWndFrame)) return;
  QWidget* strip = window();
  new StripSizer(strip, this);
  // Possible only after Create, because MinimumSize gives 0 by 0 until the list and the columns
  // exist.
  strip->setMinimumSize(MinimumSize().width, MinimumSize().height);
  strip->show();
  // Lays the strip out at its final size and sets nHeight, whether or not showing it sent a size
  // message.
  DoSizeMsg(strip->width(), strip->height());
  UpdateMenus();
}

cStatusWindow::~cStatusWindow() {
  // Destroyed here, while this object still hears its WM_DESTROY.
  if (window()) DestroyWindow(window());
}

LRESULT cStatusWindow::WndProc(unsigned msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: return DoCreateMessage();
    case WM_DESTROY:
      // Saves the height of the last layout, then breaks so that the base class handles WM_DESTROY
      // too.
      SaveJStatH(nHeight);
      break;
    case WM_SIZE: return DoSizeMsg(static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam)));
    case WM_PAINT: return DoPaintMessage();
    case WM_COMMAND: return DoCmdMessage(wParam);
    case WM_CTLATTR: return DoCtlAttrMsg(wParam, lParam);
    case WM_SWAPJOBS: return DoSwapMessage(static_cast<int>(wParam), static_cast<int>(lParam)) ? 1 : 0;
    case WM_COLUMNSCHANGED: return DoEnableMsg();
    default: break;
  }
  return cDialogWindow::WndProc(msg, wParam, lParam);
}

// The order matters. The list must exist before Fields_, which is built on it; Fields_ must exist
// before the settings are applied, because ColumnEnabled returns 0 without it; and the height
// comes after both, because MinimumSize needs them.
LRESULT cStatusWindow::DoCreateMessage() {
  ReplaceListControl();
  if (WindowClass* cls = FindWindowClass(kClass)) cls->background = backBrush_;
  Fields_ = std::make_unique<cFldCont>(window(), hWndList, nLineHeight, colors_);
  // The display group of the settings chooses the columns.
  cPrefs prefs(PREF_FILE | PREF_DISPLAY, this);
  prefs.PutPrefs(PREF_PROG | PREF_DISPLAY);
  const int height = ClampStripHeight(RestoreJStatH(), MinimumSize().height, MaximumHeight());
  window()->resize(window()->width(), height);
  // nNetStatus starts at -1, which NetStatus never returns, so this first call is sure to write
  // the text.
  SetNetStatus(bCanProcessJobs, 0);
  return 1;
}

// The template's list box becomes our list of job rows, at its place.
void cStatusWindow::ReplaceListControl() {
  QWidget* old = GetDlgItem(window(), kJobList);
  // The place must be read before the old control is deleted. The new list then takes over its id,
  // by which DoCmdMessage recognises the list's selection changes.
  const QRect at = old ? old->geometry() : QRect();
  delete old;
  hWndList = new cJobListBox(window(), nItemHeight);
  SetControlId(hWndList, kJobList);
  hWndList->setObjectName(QStringLiteral("ctl%1").arg(kJobList));
  hWndList->setGeometry(at);
  hWndList->SetRowPainter(
      [this](QPainter& p, const Box& item, const Job& job, bool selected) { DrawRow(p, item, job, selected); });
  hWndList->show();
}

LRESULT cStatusWindow::DoCmdMessage(WPARAM wParam) {
  // The low word is the control's id, the high word its notification code.
  if (LOWORD(wParam) == kJobList && HIWORD(wParam) == LBN_SELCHANGE) {
    UpdateMenus();
    return 0;
  }
  return 1;  // every other command, Enter and Escape among them, does nothing
}

LRESULT cStatusWindow::DoPaintMessage() {
  // The strip's own border; the kit's dialog class painted the background.
  QPainter p(window());
  p.setPen(Qt::black);
  // A one-pixel pen draws the right and bottom lines just outside the given rectangle, so it is
  // made one pixel smaller to keep them inside the window.
  p.drawRect(window()->rect().adjusted(0, 0, -1, -1));
  return 0;
}

LRESULT cStatusWindow::DoCtlAttrMsg(WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<QWidget*>(wParam);
  // The high word of lParam tells the kind of control, wParam is the control itself. Static texts
  // with ids 100 to 110 get the LED look, the message line gets the plain font, and the dialog
  // gets the background brush only with more than one colour bit.
  const unsigned kind = HIWORD(static_cast<std::uintmax_t>(lParam));
  const int id = ControlId(control);
  if (kind == kit::kStaticText && id >= kJobCount && id <= kLedLast) {
    kit::CPSetCtlBrush(control, QBrush(Qt::black));
    kit::CPSetCtlFont(control, &ledFont_, colors_.rgbBarDone);  // green LED figures on black
  } else if (kind == kit::kStaticText && id == kMessageLine) {
    kit::CPSetCtlFont(control, &hFont, Qt::black);
  } else if (kind == kit::kDialog && colors_.nColorBits > 1) {
    kit::CPSetCtlBrush(control, backBrush_);
  }
  return 1;
}

// LBPositionFlds must run first: the columns are fitted to the list's new client width, and the
// network status is aligned to the frame's new right edge. Updates are off meanwhile, so the
// half-finished layout isn't painted. The follower is called last, when Height() already returns
// the new value.
LRESULT cStatusWindow::DoSizeMsg(int, int height) {
  if (!window() || !hWndList) return 0;
  window()->setUpdatesEnabled(false);
  LBPositionFlds();
  LBPositionCols();
  LBPositionHdrs();
  window()->setUpdatesEnabled(true);
  nHeight = height;
  if (follower_) follower_(nHeight);
  return 0;
}

// A column change leaves the frame's right edge alone, so the network status isn't placed again.
// Strip and list are repainted explicitly, since a different choice of columns needn't change any
// control's size.
LRESULT cStatusWindow::DoEnableMsg() {
  if (!window() || !hWndList) return 0;
  window()->setUpdatesEnabled(false);
  LBPositionFlds();
  LBPositionCols();
  window()->setUpdatesEnabled(true);
  window()->update();
  hWndList->viewport()->update();
  return 0;
}

void cStatusWindow::LBPositionFlds() {
  QWidget* strip = window();
  // The controls' present boxes are the input. LayOutStrip keeps the left edges and tops that the
  // margins come from, so repeated layouts don't drift.
  StripParts parts{BoxOf(GetDlgItem(strip, kListFrame)), BoxOf(hWndList), BoxOf(GetDlgItem(strip, kMessageLine))};
  parts = LayOutStrip(parts, strip->width(), strip->height(), nItemHeight);
  SetBox(GetDlgItem(strip, kListFrame), parts.frame);
  SetBox(GetDlgItem(strip, kMessageLine), parts.message);
  SetBox(hWndList, parts.list);
}

void cStatusWindow::LBPositionCols() { Fields_->PositionFields(hWndList->ClientRect().width()); }

void cStatusWindow::LBPositionHdrs() {
  QWidget* strip = window();
  QWidget* status = GetDlgItem(strip, kNetStatus);
  QWidget* label = GetDlgItem(strip, kNetLabel);
  if (!status || !label) return;
  const NetStatusPlace place = PlaceNetStatus(BoxOf(GetDlgItem(strip, kListFrame)).right, status->width(),
                                              label->width(), BoxOf(GetDlgItem(strip, kJobCount)).right);
  status->move(place.statusLeft, status->y());
  label->move(place.labelLeft, label->y());
  status->setVisible(place.shown);
  label->setVisible(place.shown);
}

StripSize cStatusWindow::MinimumSize() const {
  QWidget* strip = window();
  if (!strip || !hWndList || !Fields_) return {};
  const StripParts parts{BoxOf(GetDlgItem(strip, kListFrame)), BoxOf(hWndList),
                         BoxOf(GetDlgItem(strip, kMessageLine))};
  const cDispField* name = Fields_->GetIDPtr(201);
  const int listX = hWndList->x() + hWndList->ClientRect().x();
  // The column's position counts from the list's client area, so listX shifts it to strip
  // coordinates: a list at x 10 with its client area at 1, and a column at 60 that is 150 wide,
  // give 221. Without a column 201 this is 0, and the job count alone sets the width.
  const int nameRight = name ? listX + name->FieldPos() + name->FieldWidth() : 0;
  return MinimumStripSize(parts, BoxOf(GetDlgItem(strip, kJobCount)).right, nameRight, nItemHeight);
}

// At least 3 pixels, so that the edge can still be grabbed where the system's frame is thinner.
int cStatusWindow::EdgeBand() const { return std::max(3, SystemFrameMetrics().thickFrameY); }

int cStatusWindow::MaximumHeight() const {
  const QWidget* w = window();
  const QScreen* screen = w ? w->screen() : QGuiApplication::primaryScreen();
  // Without a screen the maximum equals the minimum, and ClampStripHeight can then give only that
  // height.
  return screen ? screen->availableGeometry().height() : MinimumSize().height;
}

bool cStatusWindow::DoSwapMessage(int from, int to) {
  if (!hWndList) return false;
  // A missing row stops the move; the swaps made so far stay, in the list
  // and in the job container.
  return hWndList->Rows().Move(from, to, [this](int row, int next, Job* a, Job* b) {
    // The container's order changes in the same step as the rows, so the two agree even when the
    // move stops halfway. Only the two rows concerned are repainted.
    Jobs.PrioritySwap(a, b);
    hWndList->InvalidateRow(row);
    hWndList->InvalidateRow(next);
  });
}

void cStatusWindow::DrawRow(QPainter& p, const Box& item, const Job& job, bool selected) {
  // The bottom pixel row belongs to the grid line.
  p.fillRect(QRect(item.left, item.top, item.Width(), item.Height() - 1), selected ? Qt::black : Qt::white);
  // A selected row is drawn inverted, white text on black.
  RowDraw row{p, item, selected ? QColor(Qt::white) : QColor(Qt::black)};
  p.setFont(hWndList->font());
  Fields_->DrawFields(row, job);
}

void cStatusWindow::AddJob(Job* job) {
  if (!hWndList || !job) return;
  hWndList->Rows().Add(job);
  hWndList->RowsChanged();
  UpdateJobCounts();
}

void cStatusWindow::RemoveJob(Job* job) {
  // A job without a row ends here, with counts and menus untouched.
  if (!hWndList || hWndList->Rows().Remove(job) < 0) return;
  if (hWndList->Rows().Count() == 0) EnableJobMenu(0);
  UpdateJobCounts();
  UpdateMenus();
  UpdateDisplay();
}

int cStatusWindow::JobIndex(const Job* job) const { return hWndList ? hWndList->Rows().IndexOf(job) : -1; }

Job* cStatusWindow::GetSelectedJob() { return hWndList ? hWndList->Rows().SelectedJob() : nullptr; }

// Repaints the job's row and the count. The message line and the error items belong to the
// selected job, so a change in another job leaves them alone.
void cStatusWindow::UpdateJobDisplay(Job* job) {
  const int row = JobIndex(job);
  if (row < 0) return;
  hWndList->InvalidateRow(row);
  UpdateJobCounts();
  if (job != GetSelectedJob()) return;
  char message[Job::kTextBuffer];
  // The QString copies the text, so the local buffer needn't outlive the call.
  SetMessageText(QString::fromLatin1(job->GetStatusMessage(message, sizeof message)));
  const int errors = job->lErrors() > 0;
  EnableViewErrs(errors);
  EnableRedoErrs(errors);
}

void cStatusWindow::UpdateDisplay() {
  if (hWndList) hWndList->RowsChanged();
  UpdateJobCounts();
  UpdateMenus();
}

void cStatusWindow::UpdateJobCounts() {
  // The figure comes from the job container, not from the rows, padded to four places: 7 becomes
  // three spaces and a 7. It is written only when it differs, which spares needless repaints.
  const QString count = QString::asprintf("%4ld", Jobs.lCount);
  if (GetDlgItemText(window(), kJobCount) != count) SetDlgItemText(window(), kJobCount, count);
}

void cStatusWindow::UpdateMenus() {
  const Job* job = GetSelectedJob();
  // With no job selected, each flag is false, so these calls turn the items off and the hint takes
  // the message line.
  const JobMenuState menu = MenuStateFor(job);
  EnableJobStart(menu.start);
  EnableJobStop(menu.stop);
  EnableJobRemove(menu.remove);
  EnableViewErrs(menu.viewErrs);
  EnableViewLog(menu.viewLog);
  EnableRedoErrs(menu.redoErrs);
  if (!job) {
    SetMessageText(kHint);
    return;
  }
  char message[Job::kTextBuffer];
  SetMessageText(QString::fromLatin1(job->GetStatusMessage(message, sizeof message)));
}

void cStatusWindow::SetMessageText(const QString& text) {
  if (GetDlgItemText(window(), kMessageLine) != text) SetDlgItemText(window(), kMessageLine, text);
}

void cStatusWindow::SetNetStatus(int processing, int busy) {
  const int status = NetStatus(processing, busy);
  if (status == nNetStatus) return;
  nNetStatus = status;
  SetDlgItemText(window(), kNetStatus, QString::fromLatin1(NetStatusText(status)));
}

int cStatusWindow::ColumnEnabled(int id, int on) { return Fields_ ? Fields_->Enabled(id, on) : 0; }

}  // namespace ui
