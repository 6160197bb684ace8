#pragma once
// The node window: at once the node's session and its MDI child. Restored
// it is the panel "NODEBOX" (state, job, frame, the task's meter, virtual
// memory and RAM as green LED figures on black); minimized it is an icon
// of the node's condition with the task's progress as a bar at its left
// edge, titled with the node's name and, while it has a task, its job and
// frame. Closing it only minimizes it.
#include <QBrush>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <utility>
#include <vector>

#include "node/node.h"
#include "ui/docwins.h"
#include "ui/iconlayer.h"
#include "ui/nodedisplay.h"

namespace ui {

// The look every node window shares, set once when the program starts:
// the LED font, and the background of the windows of the class "cDocWindow".
void InitNodeWindows(const QFont& ledFont, const QBrush& background);

class cNodeWindow : public cDocWindow, public Node, public IconPainter {
 public:
  // The node `nodeName` with its window in `client`, shown as an icon. When
  // the window can't be made the object is a node without a window.
  cNodeWindow(QMdiArea* client, const char* nodeName);
  ~cNodeWindow() override;

  LRESULT WndProc(unsigned msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT DoCmdMessage(WPARAM, LPARAM) override { return 0; }
  LRESULT DoCreateMessage(WPARAM wParam, LPARAM lParam) override;
  LRESULT DoPaintMessage() override { return 0; }  // the controls and the class background paint the panel

  // Brings texts, meter, icon and title up to date; only when `force` is
  // nonzero or the node's display changed.
  void UpdateDisplay(int force) override;
  void SetNodeTitle(int iconic);
  // The icon of the node's condition as UpdateDisplay last showed it (asked
  // for on every paint of the icon control, so nothing is worked out again).
  QPixmap GetNodeIcon() const;
  // The progress bar at the icon's left edge, `done` pixels of it (none below 0).
  void DrawPercent(QPainter& painter, int done) const;
  void PaintIcon(QPainter& painter) override;

  // What the window showed at its last update.
  const NodeDisplay& Shown() const { return shown_; }
  bool IsIconic() const;

 private:
  LRESULT DoAttributeRequest(QWidget* control, unsigned kind, unsigned part);
  // The panel's control `id`, looked up once.
  QWidget* Control(int id);
  QPointer<cIconLayer> layer_;
  NodeDisplay shown_;
  std::vector<std::pair<int, QPointer<QWidget>>> controls_;
};

// The node window that is active in `client` (a selected icon or the
// active restored window), or null.
cNodeWindow* ActiveNodeWindow(QMdiArea* client);

}  // namespace ui
