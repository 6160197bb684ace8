/*
 * Keeps a list of icons in step with the minimized windows of an MDI area and paints them on a
 * widget that covers the viewport. Events of the viewport and of each subwindow arrive in
 * eventFilter, which adds an icon when a window is shown minimized and drops it when the window is
 * restored or removed. The order of icons_ is shared by painting, hit testing and Arrange: later
 * entries lie on top. At most one icon is selected, and it then stands for the active window in
 * place of the area's own.
 */
#include "ui/iconlayer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <set>
#include <utility>

#include "ui/iconarrange.h"

namespace ui {
namespace {

constexpr int kTitleTop = kIconBoxHeight + 3;
constexpr const char* kLayerName = "iconLayer";

}  // namespace

// The layer is a child of the viewport, which owns it. The class has no Q_OBJECT of its own, so
// the object name is what tells it from the viewport's other widgets.
cIconLayer* cIconLayer::Of(QMdiArea* area) {
  if (!area) return nullptr;
  if (auto* layer = area->viewport()->findChild<cIconLayer*>(kLayerName, Qt::FindDirectChildrenOnly)) return layer;
  return new cIconLayer(area);
}

cIconLayer::cIconLayer(QMdiArea* area) : QWidget(area->viewport()), area_(area) {
  setObjectName(kLayerName);
  setGeometry(area->viewport()->rect());
  lower();  // under every restored window
  show();
  // Installed before the present windows are tracked; windows added later come in through the
  // viewport's ChildAdded event.
  area->viewport()->installEventFilter(this);
  for (QMdiSubWindow* w : area->subWindowList()) Track(w);
  // Selecting an icon deactivates the area's window, which arrives here as null. Null must not
  // clear the selection that Activate is about to make.
  connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w && w != selected_) Select(nullptr);  // another window became the active one
    update();  // the highlighted title follows
  });
}

// Catches a window that was already minimized when tracking began, as no further show event would
// announce it. Installing the same filter twice is harmless in Qt.
void cIconLayer::Track(QMdiSubWindow* window) {
  window->installEventFilter(this);
  if (window->isMinimized() && window->isVisible()) {
    window->hide();
    MakeIcon(window);
  }
}

// Takes a plain QObject and compares addresses only, as the window may be half destroyed. The
// painter entry stays, so a window that is restored and minimized again keeps its painter.
void cIconLayer::DropIcon(const QObject* window) {
  auto gone = [window](const Icon& icon) { return icon.window == window; };
  icons_.erase(std::remove_if(icons_.begin(), icons_.end(), gone), icons_.end());
  if (selected_ == window) selected_ = nullptr;
  update();
}

void cIconLayer::Forget(QObject* window) {
  DropIcon(window);
  painters_.erase(std::remove_if(painters_.begin(), painters_.end(), [window](const auto& p) { return p.first == window; }),
                  painters_.end());
  if (dragged_ == window) dragged_ = nullptr;
}

bool cIconLayer::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is this layer's parent; asked through it, never through the
  // area, which may be mid-destruction when its viewport's children go.
  if (watched == parentWidget()) {
    // No layout manages the layer, so it follows the viewport's size by hand. The icons keep their
    // places until Arrange.
    if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    if (event->type() == QEvent::ChildAdded)
      if (auto* w = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child())) Track(w);
    if (event->type() == QEvent::ChildRemoved) Forget(static_cast<QChildEvent*>(event)->child());
    return false;
  }
  // A window being destroyed is a subwindow no longer, and has nothing to tell.
  auto* window = qobject_cast<QMdiSubWindow*>(watched);
  if (!window) return false;
  switch (event->type()) {
    case QEvent::ShowToParent:
      // A window being minimized is shown minimized first: it goes into the layer instead.
      if (window->isMinimized()) {
        window->hide();
        MakeIcon(window);
      }
      break;
    case QEvent::WindowStateChange:
      if (!window->isMinimized() && Find(window)) DropIcon(window);
      break;
    case QEvent::WindowTitleChange:
      // The layout and width are cached per icon, so they are renewed before the repaint. For a
      // window that is no icon both calls do nothing.
      if (Icon* icon = Find(window)) LayOutTitle(*icon);
      UpdateIcon(window);
      break;
    default:
      break;
  }
  return false;
}

// A second show event for the same window adds nothing. FreeCell runs before the new entry exists,
// which is why it asks for one spot more than there are icons.
void cIconLayer::MakeIcon(QMdiSubWindow* window) {
  if (Find(window)) return;
  icons_.push_back({window, FreeCell(), {}});
  LayOutTitle(icons_.back());
  UpdateIcon(window);
}

void cIconLayer::LayOutTitle(Icon& icon) {
  // Lines break at the title's line breaks and where the cell is too narrow.
  QString text = icon.window->windowTitle();
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  icon.title.setText(text);
  icon.title.setTextFormat(Qt::PlainText);
  icon.title.setTextWidth(kIconCellWidth - 2);
  icon.title.setTextOption(QTextOption(Qt::AlignHCenter));
  // Prepared with the font that paintEvent sets, so drawing can reuse this layout.
  icon.title.prepare(QTransform(), font());
  const QFontMetrics metrics(font());
  // Measures the highlight bar: the widest line, capped at 98 pixels, since a longer line is
  // wrapped at that width.
  icon.titleWidth = 0;
  for (const QString& line : text.split(QChar::LineSeparator))
    icon.titleWidth = std::min(kIconCellWidth - 2, std::max(icon.titleWidth, metrics.horizontalAdvance(line)));
}

// With n icons there are n + 1 spots, so one is free as long as each icon sits on a spot. A
// dragged icon can block several: one at x 50 in the bottom row overlaps the cells at 0 and 100,
// no spot is left, and the last one is returned although it overlaps.
QPoint cIconLayer::FreeCell() const {
  const QSize size = parentWidget()->size();
  const std::vector<IconSpot> spots =
      ArrangeIconSpots(static_cast<int>(icons_.size()) + 1, size.width(), size.height(), kIconCellWidth, kIconCellHeight);
  // An icon on a spot takes that spot alone (the cells tile the client);
  // only the icons dragged elsewhere are tried against every spot.
  std::set<std::pair<int, int>> onSpots;
  for (const IconSpot& spot : spots) onSpots.insert({spot.x, spot.y});
  std::set<std::pair<int, int>> taken;
  std::vector<QRect> elsewhere;
  for (const Icon& icon : icons_) {
    if (onSpots.count({icon.at.x(), icon.at.y()}))
      taken.insert({icon.at.x(), icon.at.y()});
    else
      elsewhere.emplace_back(icon.at, QSize(kIconCellWidth, kIconCellHeight));
  }
  for (const IconSpot& spot : spots) {
    if (taken.count({spot.x, spot.y})) continue;
    const QRect cell(spot.x, spot.y, kIconCellWidth, kIconCellHeight);
    if (std::none_of(elsewhere.begin(), elsewhere.end(), [&cell](const QRect& r) { return r.intersects(cell); }))
      return cell.topLeft();
  }
  return {spots.back().x, spots.back().y};
}

// Follows the order of icons_, which a mouse press changes by moving the pressed icon to the end.
// The cell sizes are positive constants, so there is one spot for each icon.
void cIconLayer::Arrange() {
  const QSize size = parentWidget()->size();
  const std::vector<IconSpot> spots =
      ArrangeIconSpots(static_cast<int>(icons_.size()), size.width(), size.height(), kIconCellWidth, kIconCellHeight);
  for (std::size_t i = 0; i < icons_.size(); ++i) icons_[i].at = QPoint(spots[i].x, spots[i].y);
  update();
}

QList<QMdiSubWindow*> cIconLayer::RestoredWindows() const {
  QList<QMdiSubWindow*> restored;
  if (area_)
    for (QMdiSubWindow* w : area_->subWindowList())
      if (w->isVisible() && !w->isMinimized()) restored.push_back(w);
  return restored;
}

WindowRect cIconLayer::AreaAboveIcons() const {
  const QSize size = parentWidget()->size();
  return AboveIcons(static_cast<int>(icons_.size()), size.width(), size.height(), kIconCellHeight);
}

// Needs at least as many rectangles as windows; both callers compute them from the window count. A
// maximized window leaves that state first, so that the geometry set next applies to its normal
// form.
void cIconLayer::Place(const QList<QMdiSubWindow*>& windows, const std::vector<WindowRect>& rects, bool raise) {
  for (qsizetype i = 0; i < windows.size(); ++i) {
    const WindowRect& r = rects[static_cast<std::size_t>(i)];
    windows[i]->showNormal();
    windows[i]->setGeometry(r.x, r.y, r.width, r.height);
    if (raise) windows[i]->raise();
  }
}

void cIconLayer::Tile() {
  Arrange();
  const QList<QMdiSubWindow*> windows = RestoredWindows();
  Place(windows, TileRects(static_cast<int>(windows.size()), AreaAboveIcons()), false);
}

void cIconLayer::Cascade() {
  Arrange();
  const QList<QMdiSubWindow*> windows = RestoredWindows();
  if (windows.isEmpty()) return;
  // One title bar height per step leaves the title of each covered window in view.
  const int step = windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front());
  // Each on top of the one before: the last lies on top.
  Place(windows, CascadeRects(static_cast<int>(windows.size()), AreaAboveIcons(), step), true);
}

void cIconLayer::ShiftIcons(int dy) {
  if (dy == 0) return;
  for (Icon& icon : icons_) icon.at.ry() += dy;
  update();
}

// If a scroll moves the layer to (0, -20), each icon goes up by 20 and the layer returns to the
// origin. That move raises this event again, and the test for a null position ends it.
void cIconLayer::moveEvent(QMoveEvent*) {
  // The area scrolls its contents by moving the viewport's children: the
  // icons go with them, the layer stays over the whole viewport.
  if (pos().isNull()) return;
  for (Icon& icon : icons_) icon.at += pos();
  move(0, 0);
  update();
}

// Holds one entry per window, which need not be an icon yet. The painter is not owned: it must
// stay alive while registered. Passing null brings back the window's own icon.
void cIconLayer::SetPainter(QMdiSubWindow* window, IconPainter* painter) {
  for (auto& entry : painters_)
    if (entry.first == window) {
      entry.second = painter;
      UpdateIcon(window);
      return;
    }
  painters_.emplace_back(window, painter);
  UpdateIcon(window);
}

IconPainter* cIconLayer::PainterOf(const QMdiSubWindow* window) const {
  for (const auto& entry : painters_)
    if (entry.first == window) return entry.second;
  return nullptr;
}

// The pointer leads into icons_ and is stale once an icon is added or removed.
cIconLayer::Icon* cIconLayer::Find(const QMdiSubWindow* window) {
  auto it = std::find_if(icons_.begin(), icons_.end(), [window](const Icon& i) { return i.window == window; });
  return it == icons_.end() ? nullptr : &*it;
}

const cIconLayer::Icon* cIconLayer::Find(const QMdiSubWindow* window) const {
  return const_cast<cIconLayer*>(this)->Find(window);
}

bool cIconLayer::IsIcon(QMdiSubWindow* window) const { return Find(window) != nullptr; }

QRect cIconLayer::IconCell(QMdiSubWindow* window) const {
  const Icon* icon = Find(window);
  return icon ? QRect(icon->at, QSize(kIconCellWidth, kIconCellHeight)) : QRect();
}

// Centred in the cell: (100 - 34) / 2 puts the box 33 pixels from its left edge, one pixel below
// its top.
QRect cIconLayer::IconBox(QMdiSubWindow* window) const {
  const QRect cell = IconCell(window);
  if (cell.isNull()) return {};
  return QRect(cell.x() + (kIconCellWidth - kIconBoxWidth) / 2, cell.y() + 1, kIconBoxWidth, kIconBoxHeight);
}

void cIconLayer::UpdateIcon(QMdiSubWindow* window) {
  const QRect cell = IconCell(window);
  if (!cell.isNull()) update(cell);
}

cIconLayer::Icon* cIconLayer::At(const QPoint& p) {
  // The one drawn last lies on top.
  for (auto it = icons_.rbegin(); it != icons_.rend(); ++it)
    if (QRect(it->at, QSize(kIconCellWidth, kIconCellHeight)).contains(p)) return &*it;
  return nullptr;
}

void cIconLayer::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setFont(font());
  const QMdiSubWindow* active = Active();
  for (Icon& icon : icons_) {
    const QRect cell(icon.at, QSize(kIconCellWidth, kIconCellHeight));
    if (!event->region().intersects(cell)) continue;
    const QRect box = IconBox(icon.window);
    // The translation puts the box at the painter's origin, as IconPainter expects; restoring it
    // lets the title use layer coordinates again.
    painter.save();
    painter.translate(box.topLeft());
    if (IconPainter* p = PainterOf(icon.window))
      p->PaintIcon(painter);
    else
      icon.window->windowIcon().paint(&painter, QRect(2, 0, 32, 32));
    painter.restore();
    // The title, centred under the image, on the highlight while active.
    const QPoint at(cell.x() + 1, cell.y() + kTitleTop);
    const bool selected = icon.window == active;
    if (selected) {
      // One pixel wider than the text on each side: a 60 pixel title gets a bar of 62 starting 19
      // pixels into the cell.
      const int width = icon.titleWidth + 2;
      painter.fillRect(QRect(cell.x() + (kIconCellWidth - width) / 2, at.y(), width, static_cast<int>(icon.title.size().height())),
                       palette().highlight());
    }
    painter.setPen(selected ? palette().highlightedText().color() : palette().windowText().color());
    painter.drawStaticText(at, icon.title);
  }
}

void cIconLayer::Select(QMdiSubWindow* window) {
  if (selected_ == window) return;
  UpdateIcon(selected_);
  selected_ = window;
  UpdateIcon(selected_);
}

QMdiSubWindow* cIconLayer::Active() const {
  if (selected_) return selected_;
  return area_ ? area_->activeSubWindow() : nullptr;
}

// Keeps a single active window. For an icon the area's window is deactivated before the selection
// is set; for a restored window the area's activation signal clears the selection.
void cIconLayer::Activate(QMdiSubWindow* window) {
  if (!window || !area_) return;
  if (IsIcon(window)) {
    area_->setActiveSubWindow(nullptr);
    Select(window);
  } else {
    area_->setActiveSubWindow(window);
  }
}

// showNormal sends the state change through eventFilter, which drops the icon and its selection
// before the window is activated.
void cIconLayer::Restore(QMdiSubWindow* window) {
  if (!IsIcon(window)) return;
  window->showNormal();
  if (area_) area_->setActiveSubWindow(window);
}

QList<QMdiSubWindow*> cIconLayer::Windows() const { return area_ ? area_->subWindowList() : QList<QMdiSubWindow*>(); }

void cIconLayer::mousePressEvent(QMouseEvent* event) {
  Icon* icon = At(event->position().toPoint());
  if (!icon) {
    event->ignore();  // the area's own background
    return;
  }
  // The pressed icon comes to the top of the others.
  Icon pressed = *icon;
  icons_.erase(icons_.begin() + (icon - icons_.data()));
  icons_.push_back(pressed);
  Activate(pressed.window);
  // Each button selects, but only the left one starts a drag. A press at (130, 240) on a cell at
  // (100, 228) gives grip (30, 12), which mouseMoveEvent subtracts so that the icon does not jump.
  if (event->button() == Qt::LeftButton) {
    dragged_ = pressed.window;
    grip_ = event->position().toPoint() - pressed.at;
  }
  update(QRect(pressed.at, QSize(kIconCellWidth, kIconCellHeight)));
}

void cIconLayer::mouseMoveEvent(QMouseEvent* event) {
  // Null when nothing is dragged, or when the dragged window stopped being an icon meanwhile.
  Icon* icon = Find(dragged_);
  if (!icon) return;
  update(QRect(icon->at, QSize(kIconCellWidth, kIconCellHeight)));
  icon->at = event->position().toPoint() - grip_;
  update(QRect(icon->at, QSize(kIconCellWidth, kIconCellHeight)));
}

void cIconLayer::mouseReleaseEvent(QMouseEvent*) { dragged_ = nullptr; }

void cIconLayer::mouseDoubleClickEvent(QMouseEvent* event) {
  Icon* icon = At(event->position().toPoint());
  if (!icon) {
    event->ignore();
    return;
  }
  dragged_ = nullptr;
  // Restoring erases the entry, so `icon` must not be used after this call.
  Restore(icon->window);
}

}  // namespace ui
