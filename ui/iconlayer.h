#pragma once
// The icons of the minimized windows of an MDI area, drawn on its viewport.
// A minimized subwindow is hidden and stands here as a 32 × 32 image with
// its title under it: placed in the first free cell when it is minimized,
// lined up along the bottom edge by Arrange, dragged with the mouse, made
// the active window by a click and restored by a double click. Cascade and
// Tile of the area act on the restored windows only, as they skip hidden
// ones; Tile and Cascade here also keep a row of icons in view. The layer lies under the restored windows and scrolls with them.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStaticText>
#include <QWidget>
#include <vector>

#include "ui/iconarrange.h"

namespace ui {

// What a window draws as its icon, in a box of kIconBoxWidth × kIconBoxHeight
// at the painter's origin.
class IconPainter {
 public:
  virtual ~IconPainter() = default;
  virtual void PaintIcon(QPainter& painter) = 0;
};

// The icon box: a 32 × 32 image two pixels in, beside the bar at its left edge.
constexpr int kIconBoxWidth = 34;
constexpr int kIconBoxHeight = 33;
// One icon's cell: the box and two lines of title under it.
constexpr int kIconCellWidth = 100;
constexpr int kIconCellHeight = 72;

class cIconLayer : public QWidget {
 public:
  // The layer of `area`, made on the first call.
  static cIconLayer* Of(QMdiArea* area);

  // `painter` draws the icon of `window` (null: the window's own icon).
  void SetPainter(QMdiSubWindow* window, IconPainter* painter);
  // True while `window` is shown here as an icon.
  bool IsIcon(QMdiSubWindow* window) const;
  // The cell of `window`'s icon in viewport coordinates; null when it has none.
  QRect IconCell(QMdiSubWindow* window) const;
  // The icon box of `window` (where its IconPainter draws) in viewport coordinates.
  QRect IconBox(QMdiSubWindow* window) const;
  // Lines every icon up along the bottom edge, in the order they were made.
  void Arrange();
  // The restored windows tiled or cascaded over the area, after the icons
  // were lined up, leaving their bottom row in view.
  void Tile();
  void Cascade();
  // Moves every icon by `dy` (the contents moved under them).
  void ShiftIcons(int dy);
  // Repaints `window`'s icon.
  void UpdateIcon(QMdiSubWindow* window);
  // The active window: the selected icon's, else the area's active restored one.
  QMdiSubWindow* Active() const;
  // Makes `window` the active one: selects its icon, or activates it.
  void Activate(QMdiSubWindow* window);
  // Restores an iconic `window` and activates it.
  void Restore(QMdiSubWindow* window);
  // Every window of the area, icons included, in the area's order.
  QList<QMdiSubWindow*> Windows() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  struct Icon {
    QMdiSubWindow* window;  // compared only: it may be mid-destruction
    QPoint at;              // the cell's top left corner
    QStaticText title;      // laid out once per title
    int titleWidth = 0;     // of its longest line
  };
  explicit cIconLayer(QMdiArea* area);
  void Track(QMdiSubWindow* window);
  // A window gone from the area: its icon and painter are dropped.
  void Forget(QObject* window);
  // A window no longer shown as an icon.
  void DropIcon(const QObject* window);
  void MakeIcon(QMdiSubWindow* window);
  void LayOutTitle(Icon& icon);
  Icon* Find(const QMdiSubWindow* window);
  const Icon* Find(const QMdiSubWindow* window) const;
  Icon* At(const QPoint& p);
  IconPainter* PainterOf(const QMdiSubWindow* window) const;
  QPoint FreeCell() const;
  void Select(QMdiSubWindow* window);
  QList<QMdiSubWindow*> RestoredWindows() const;
  WindowRect AreaAboveIcons() const;
  // Restores each of `windows` to its rectangle of `rects`, in order;
  // `raise` puts each above the ones before.
  static void Place(const QList<QMdiSubWindow*>& windows, const std::vector<WindowRect>& rects, bool raise);

  QPointer<QMdiArea> area_;
  std::vector<Icon> icons_;
  std::vector<std::pair<QMdiSubWindow*, IconPainter*>> painters_;
  QMdiSubWindow* selected_ = nullptr;
  QMdiSubWindow* dragged_ = nullptr;
  QPoint grip_;  // the press point within the dragged icon's cell
};

}  // namespace ui
