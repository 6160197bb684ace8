/*
 * Drives a node's panel, icon and title from a snapshot of its state. UpdateDisplay takes a new
 * snapshot, compares it with the last one and sends the differences to the controls. Attribute
 * requests from the kit controls and the painting of the minimized icon read that snapshot and the
 * look shared by the node windows. InitNodeWindows belongs before the first window, since creation
 * passes the look's background on to the window class.
 */
#include "ui/nodewin.h"

#include <QIcon>
#include <QPainter>
#include <algorithm>

#include "node/nodecont.h"
#include "ui/colortable.h"
#include "ui/controls.h"
#include "ui/images.h"
#include "ui/kit/kitattributes.h"
#include "ui/message.h"
#include "ui/windowclass.h"

namespace ui {
namespace {

// idState to idRAM must stay consecutive: DoAttributeRequest picks the LED figures by that range.
enum : int {
  idIcon = 101, idState = 102, idJobName = 103, idFrame = 104, idVirtMem = 105, idRAM = 106, idMeter = 110,
};

struct NodeWindowLook {
  QFont led;
  QBrush background;
  cColorTable colors;
  QPixmap icons[4];  // by NodeIcon
};

// Built on the first call rather than at static initialisation, because pixmaps need an existing
// QGuiApplication.
NodeWindowLook& Look() {
  static NodeWindowLook look = [] {
    NodeWindowLook l{kit::DefaultFont(), QBrush(LoadImage("BAKBRUSH")), cColorTable(), {}};
    for (NodeIcon icon : {NodeIcon::Idle, NodeIcon::Holding, NodeIcon::Busy, NodeIcon::Crashed})
      l.icons[static_cast<int>(icon)] = LoadImage(IconImageName(icon));
    return l;
  }();
  return look;
}

}  // namespace

void InitNodeWindows(const QFont& ledFont, const QBrush& background) {
  Look().led = ledFont;
  Look().background = background;
}

cNodeWindow::cNodeWindow(QMdiArea* client, const char* nodeName) : Node(nodeName) {
  layer_ = cIconLayer::Of(client);  // before the window: it is made minimized
  if (Create("NODEBOX", client) && layer_) layer_->SetPainter(window(), this);
  // Forced, because shown_ still holds its defaults and a value equal to its default would
  // otherwise not be sent to its control.
  UpdateDisplay(1);
}

cNodeWindow::~cNodeWindow() {
  // The registered painter is this object itself, so it is withdrawn before the object goes away.
  if (layer_ && window()) layer_->SetPainter(window(), nullptr);
}

bool cNodeWindow::IsIconic() const { return window() && window()->isMinimized(); }

LRESULT cNodeWindow::DoCreateMessage(WPARAM, LPARAM) {
  // The background is set on the window class, not on this window, so it is shared by the windows
  // of that class.
  if (WindowClass* cls = FindWindowClass(kDocWindowClass)) cls->background = Look().background;
  return 0;
}

LRESULT cNodeWindow::WndProc(unsigned msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      SetNodeTitle(wParam == SIZE_MINIMIZED);
      return cDocWindow::WndProc(msg, wParam, lParam);
    case WM_SYSCOMMAND:
      // A node window can't be closed: it goes back to its icon.
      if (wParam == SC_CLOSE) return SendMessage(ClientArea(), WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      return cDocWindow::WndProc(msg, wParam, lParam);
    case WM_CTLATTR:
      // wParam holds the control; lParam holds its kind in the high word and the part asked about
      // in the low word.
      return DoAttributeRequest(reinterpret_cast<QWidget*>(wParam), HIWORD(static_cast<std::uintmax_t>(lParam)),
                                LOWORD(static_cast<std::uintmax_t>(lParam)));
    default:
      return cDocWindow::WndProc(msg, wParam, lParam);
  }
}

// The answer is 0 in every case; the looks are handed over by the CPSet calls on the control. A
// meter asks by part: the done part gets the LED font and the done colour, any other part only a
// colour.
LRESULT cNodeWindow::DoAttributeRequest(QWidget* control, unsigned kind, unsigned part) {
  const NodeWindowLook& look = Look();
  const int id = ControlId(control);
  if (kind == kit::kStaticText && id == idIcon) {
    kit::CPSetCtlBitmap(control, GetNodeIcon());
    kit::CPSetCtlBrush(control, look.background);
  } else if (kind == kit::kStaticText && id >= idState && id <= idRAM) {
    kit::CPSetCtlBrush(control, QBrush(Qt::black));
    kit::CPSetCtlFont(control, &look.led, look.colors.rgbBarDone);
  } else if (kind == kit::kMeter) {
    if (part == kit::kPartMeterDone)
      kit::CPSetCtlFont(control, &look.led, look.colors.rgbBarDone);
    else
      kit::CPSetCtlFont(control, nullptr, look.colors.rgbBarLeft);
  }
  return 0;
}

QPixmap cNodeWindow::GetNodeIcon() const { return Look().icons[static_cast<int>(shown_.icon)]; }

void cNodeWindow::UpdateDisplay(int force) {
  if (!force && !bChanged) return;
  const NodeDisplay was = shown_;
  // Replaced before the window is looked for, so a node without a window still has a current
  // snapshot for Shown.
  shown_ = DisplayOf(*this);
  QWidget* area = ClientArea();
  if (!area) return;
  // Only what changed is set again, so only those controls repaint.
  auto text = [&](int id, const std::string NodeDisplay::*field) {
    if (force || was.*field != shown_.*field) SetWindowText(Control(id), QString::fromStdString(shown_.*field));
  };
  text(idState, &NodeDisplay::state);
  text(idVirtMem, &NodeDisplay::virtMem);
  text(idRAM, &NodeDisplay::ram);
  text(idJobName, &NodeDisplay::jobName);
  text(idFrame, &NodeDisplay::frame);
  if (force || was.percent != shown_.percent)
    SendMessage(Control(idMeter), CPM_SETPOS, static_cast<WPARAM>(shown_.percent), 0);
  if (force || was.icon != shown_.icon) {
    const QPixmap& icon = Look().icons[static_cast<int>(shown_.icon)];
    kit::CPSetCtlBitmap(Control(idIcon), icon);
    window()->setWindowIcon(QIcon(icon));  // the restored window's title bar tells it too
  }
  // The frame in the title and the bar can change while the condition icon stays the same, so both
  // are refreshed here without a comparison.
  if (IsIconic()) {
    SetNodeTitle(1);
    if (layer_) layer_->UpdateIcon(window());
  }
}

// A lookup that finds nothing is remembered too, so ask only once the panel's controls exist. The
// QPointer turns null if a control is destroyed.
QWidget* cNodeWindow::Control(int id) {
  auto found = std::find_if(controls_.begin(), controls_.end(), [id](const auto& c) { return c.first == id; });
  if (found != controls_.end()) return found->second;
  QWidget* control = GetDlgItem(ClientArea(), id);
  controls_.emplace_back(id, control);
  return control;
}

void cNodeWindow::SetNodeTitle(int iconic) {
  if (window()) window()->setWindowTitle(QString::fromStdString(NodeTitle(*this, iconic != 0)));
}

// The pen's outline makes a rectangle one pixel larger than its QRect. With `done` 16 the lower
// one covers rows 16 to 32 and the upper one rows 0 to 16, so they meet in row 16.
void cNodeWindow::DrawPercent(QPainter& painter, int done) const {
  if (done < 0) return;
  const cColorTable& colors = Look().colors;
  painter.setPen(Qt::black);
  // The done part from the bottom up and the rest above it share one border line.
  if (done > 0) {
    painter.setBrush(colors.rgbBarDone);
    painter.drawRect(QRect(0, kBarPixels - done, 5, done));
  }
  if (done < kBarPixels) {
    painter.setBrush(colors.rgbBarLeft);
    painter.drawRect(QRect(0, 0, 5, kBarPixels - done));
  }
  painter.setBrush(Qt::NoBrush);
}

void cNodeWindow::PaintIcon(QPainter& painter) {
  // The icon starts at column 2 and the bar covers columns 0 to 5, so the bar must be drawn second
  // to stay whole.
  painter.drawPixmap(2, 0, Look().icons[static_cast<int>(shown_.icon)]);
  DrawPercent(painter, shown_.barDone);
}

// Finds the node by walking the node list for the one whose window is the active one; the cast
// skips nodes that have no window class of this kind. Null also when the active child belongs to
// no node.
cNodeWindow* ActiveNodeWindow(QMdiArea* client) {
  cIconLayer* layer = cIconLayer::Of(client);
  QMdiSubWindow* active = layer ? layer->Active() : nullptr;
  if (!active) return nullptr;
  for (Node* node = Nodes.Head(); node; node = Nodes.Next(node))
    if (auto* w = dynamic_cast<cNodeWindow*>(node); w && w->window() == active) return w;
  return nullptr;
}

}  // namespace ui
