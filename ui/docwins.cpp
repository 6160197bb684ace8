/*
 * Runs document windows as MDI children that speak in window messages. NewWindow makes a frame
 * with a DocWindowWidget inside and sends WM_CREATE, on which DOCWNDPROC binds the cDocWindow;
 * later Qt events of both widgets go through Dispatch to the object's WndProc. What WndProc passes
 * on to DefWindowProc comes back to the widget's Default, which either lets the pending Qt event
 * continue or acts on the frame itself. Deleting the frame sends WM_DESTROY, which unbinds the
 * object.
 */
#include "ui/docwins.h"

#include <QMouseEvent>
#include <QPainter>

#include "resources/rcsymbols.h"
#include "ui/controls.h"
#include "ui/message.h"
#include "ui/templates.h"
#include "ui/uilook.h"
#include "ui/windowclass.h"

namespace ui {
namespace {

bool& Registered() {
  static bool registered = false;
  return registered;
}

// The client area of a document window: it holds the controls, and turns
// its own and its frame's Qt events into the window's messages.
class DocWindowWidget : public QWidget {
 public:
  DocWindowWidget(QMdiSubWindow* frame, const WindowClass& cls)
      : QWidget(frame), frame_(frame), frameObject_(frame), cls_(cls.name) {
    frame->setWidget(this);
    frame->installEventFilter(this);
    // An accepted close thus deletes the frame and with it this widget, whose destructor then
    // sends WM_DESTROY.
    frame->setAttribute(Qt::WA_DeleteOnClose);
  }
  ~DocWindowWidget() override {
    frameObject_->removeEventFilter(this);  // the frame is mid-destruction: only its QObject part is asked
    Dispatch(WM_DESTROY, 0, 0);
    Dispatch(WM_NCDESTROY, 0, 0);
  }

  LRESULT Dispatch(unsigned msg, WPARAM wParam, LPARAM lParam) {
    ++depth_;
    LRESULT result = DOCWNDPROC(this, msg, wParam, lParam);
    --depth_;
    return result;
  }

  // The default handling: the Qt event being offered goes on to Qt (the
  // frame's close event closes it); a message without one acts on the frame.
  void Default(unsigned msg, WPARAM wParam) {
    // Example: a click on the close button offers SC_CLOSE from depth 0, so offerDepth_ is 1 and
    // the procedure runs at depth_ 1; its default call only sets wantDefault_. A message sent from
    // inside that one runs at depth 2 and takes the direct branches below.
    if (pending_ && depth_ == offerDepth_) {  // not for a message sent while it is handled
      wantDefault_ = true;
      return;
    }
    if (msg == WM_SYSCOMMAND && wParam == SC_MINIMIZE) frame_->showMinimized();
    if (msg == WM_SYSCOMMAND && wParam == SC_RESTORE) frame_->showNormal();
    if (msg == WM_SYSCOMMAND && wParam == SC_CLOSE) {
      closingByDefault_ = true;  // the close event that follows is not offered again
      frame_->close();
      closingByDefault_ = false;
    }
    if (msg == WM_ERASEBKGND) EraseBackground();
  }

  QMdiSubWindow* frame() const { return frame_; }
  cDocWindow* object = nullptr;

 protected:
  bool event(QEvent* e) override {
    if (DeliverMessage(e, [this](unsigned msg, WPARAM w, LPARAM l) { return Dispatch(msg, w, l); })) return true;
    switch (e->type()) {
      case QEvent::Paint:
        // Erasing is a message of its own, so a procedure that keeps WM_ERASEBKGND from the
        // default paints on an unfilled area.
        Dispatch(WM_ERASEBKGND, 0, 0);
        Dispatch(WM_PAINT, 0, 0);
        return true;
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(e);
        const QPoint p = mouse->position().toPoint();
        const LPARAM at = MAKELPARAM(static_cast<unsigned>(p.x()), static_cast<unsigned>(p.y()));
        // A press the procedure keeps is consumed here; one left to the default gets Qt's own
        // handling and answer.
        if (mouse->button() == Qt::LeftButton) return !Offer(e, WM_LBUTTONDOWN, 0, at) || QWidget::event(e);
        if (mouse->button() == Qt::RightButton) return !Offer(e, WM_RBUTTONDOWN, 0, at) || QWidget::event(e);
        break;
      }
      default:
        break;
    }
    return QWidget::event(e);
  }

  // The frame's events that are this window's messages.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != frameObject_) return false;
    if (e->type() == QEvent::Close) {
      if (closingByDefault_) return false;
      // Kept open unless the procedure leaves the command to the default.
      if (Offer(e, WM_SYSCOMMAND, SC_CLOSE, 0)) return false;
      e->ignore();
      return true;
    }
    if (e->type() == QEvent::WindowStateChange) {
      const Qt::WindowStates state = frame_->windowState();
      // Minimized is tested first, so a frame with both state bits reports SIZE_MINIMIZED. The
      // size sent is that of this client area, not of the frame.
      const unsigned kind = (state & Qt::WindowMinimized) ? SIZE_MINIMIZED
                            : (state & Qt::WindowMaximized) ? SIZE_MAXIMIZED
                                                            : SIZE_RESTORED;
      Dispatch(WM_SIZE, kind, MAKELPARAM(static_cast<unsigned>(width()), static_cast<unsigned>(height())));
    }
    return false;
  }

 private:
  // Offers a Qt event as a message; true when the procedure asked for the
  // default handling.
  bool Offer(QEvent* e, unsigned msg, WPARAM wParam, LPARAM lParam) {
    // Handling one event can offer another, such as a close requested during a button press, so
    // the outer offer's event and depth are kept and put back.
    QEvent* outer = pending_;
    const int outerDepth = offerDepth_;
    pending_ = e;
    offerDepth_ = depth_ + 1;
    wantDefault_ = false;
    Dispatch(msg, wParam, lParam);
    const bool toQt = wantDefault_;
    pending_ = outer;
    offerDepth_ = outerDepth;
    return toQt;
  }

  void EraseBackground() {
    // Looked up by name on each erase, so a class that is no longer registered falls back to the
    // palette, as does one with no brush, which is what Register sets up.
    const WindowClass* cls = FindWindowClass(cls_);
    QBrush brush = cls ? cls->background : palette().window();
    QPainter(this).fillRect(rect(), brush.style() == Qt::NoBrush ? palette().window() : brush);
  }

  QMdiSubWindow* frame_;
  QObject* frameObject_;
  std::string cls_;
  QEvent* pending_ = nullptr;  // the Qt event being offered as a message
  int depth_ = 0;              // messages being dispatched, nested
  int offerDepth_ = 0;         // the depth of the offered one
  bool wantDefault_ = false;
  bool closingByDefault_ = false;
};

DocWindowWidget* AsDocWindow(QWidget* window) { return dynamic_cast<DocWindowWidget*>(window); }

Qt::WindowFlags FrameFlags(std::uint32_t style) {
  Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint;
  if (style & rc::WS_CAPTION) flags |= Qt::WindowTitleHint;
  if (style & rc::WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & rc::WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (style & rc::WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

}  // namespace

LRESULT DefMDIChildProc(QWidget* window, unsigned msg, WPARAM wParam, LPARAM) {
  DocWindowWidget* doc = AsDocWindow(window);
  if (!doc) return 0;
  doc->Default(msg, wParam);
  return 0;
}

LRESULT DOCWNDPROC(QWidget* window, unsigned msg, WPARAM wParam, LPARAM lParam) {
  DocWindowWidget* doc = AsDocWindow(window);
  if (!doc) return 0;
  cDocWindow* object = doc->object;
  if (!object && msg == WM_CREATE && lParam) {
    object = reinterpret_cast<cDocWindow*>(lParam);
    // Bound before WndProc runs, so DoCreateMessage can already use window() and ClientArea().
    object->hWnd = doc->frame();
    object->area_ = doc;
    doc->object = object;
  }
  if (!object) return DefMDIChildProc(window, msg, wParam, lParam);
  if (msg == WM_DESTROY) doc->object = nullptr;  // later messages get the default
  return object->WndProc(msg, wParam, lParam);
}

// Derived overrides are out of reach here: WM_DESTROY goes to cDocWindow::WndProc. A derived class
// that needs the message calls Destroy in its own destructor.
cDocWindow::~cDocWindow() { Destroy(); }

QWidget* cDocWindow::ClientArea() const { return area_; }

LRESULT cDocWindow::DefWindowProc(unsigned msg, WPARAM wParam, LPARAM lParam) {
  return DefMDIChildProc(ClientArea(), msg, wParam, lParam);
}

LRESULT cDocWindow::WndProc(unsigned msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: return DoCreateMessage(wParam, lParam);
    case WM_PAINT: return DoPaintMessage();
    case WM_DESTROY: {
      // Taken first, because clearing area_ makes ClientArea() null and the default handling needs
      // the widget.
      QWidget* area = ClientArea();
      hWnd = nullptr;
      hWndClient = nullptr;
      area_ = nullptr;
      return DefMDIChildProc(area, msg, wParam, lParam);
    }
    default: return DefWindowProc(msg, wParam, lParam);
  }
}

int cDocWindow::Register() {
  if (Registered()) return 1;
  Registered() = RegisterWindowClass({kDocWindowClass, false, QBrush(Qt::NoBrush)});
  return Registered() ? 1 : 0;
}

void cDocWindow::Unregister() {
  if (!Registered()) return;
  UnregisterWindowClass(kDocWindowClass);
  Registered() = false;
}

QWidget* cDocWindow::NewWindow(const QString& title, std::uint32_t style, int cx, int cy) {
  const WindowClass* cls = FindWindowClass(kDocWindowClass);
  if (!hWndClient || !cls) return nullptr;
  // The frame stays without a parent until WM_CREATE has succeeded, so a refused window never
  // appears in the MDI area.
  auto* frame = new QMdiSubWindow(nullptr, FrameFlags(style));
  auto* area = new DocWindowWidget(frame, *cls);
  frame->setWindowTitle(title);
  frame->resize(cx, cy);
  // -1 from DoCreateMessage refuses the window. Deleting the frame then sends WM_DESTROY, which
  // clears the pointers, so the object can be used for another Create.
  if (area->Dispatch(WM_CREATE, 0, reinterpret_cast<LPARAM>(this)) == -1 || !hWnd) {
    delete frame;
    return nullptr;
  }
  hWndClient->addSubWindow(frame);
  return area;
}

int cDocWindow::Create(const char* szTitle, std::uint32_t style, int x, int y, int cx, int cy, QMdiArea* client) {
  hWndClient = client;
  if (!NewWindow(QString::fromUtf8(szTitle ? szTitle : ""), style, cx, cy)) return 0;
  hWnd->move(x, y);
  // WS_MINIMIZE wins over WS_VISIBLE; with neither, no show call is made here.
  if (style & rc::WS_MINIMIZE)
    hWnd->showMinimized();
  else if (style & rc::WS_VISIBLE)
    hWnd->show();
  return 1;
}

int cDocWindow::Create(const char* szTemplate, QMdiArea* client) {
  hWndClient = client;
  const rc::DialogTemplate* tmpl = FindTemplate(szTemplate);
  if (!tmpl || !FindWindowClass(tmpl->className)) return 0;
  const rc::DialogUnits units = BaseUnits();
  const rc::PixelRect size = rc::DocWindowRect(*tmpl, units, SystemFrameMetrics());
  QWidget* area = NewWindow(QString::fromStdString(tmpl->caption), tmpl->style, size.width, size.height);
  if (!area) return 0;
  area->setObjectName(QString::fromStdString(tmpl->name));
  if (std::optional<QFont> font = TemplateFont(*tmpl)) area->setFont(*font);  // the controls take it from their parent
  // The controls come after WM_CREATE, so DoCreateMessage can't find them yet.
  for (const rc::DialogItem& item : tmpl->items) CreateControl(item, area, units);
  hWnd->showMinimized();  // a document window always starts as an icon
  return 1;
}

void cDocWindow::Destroy() {
  if (!hWnd) return;
  // A copy, since WM_DESTROY clears hWnd during the delete. Removing the frame from the MDI area
  // first leaves the area no entry for it.
  QMdiSubWindow* frame = hWnd;
  if (hWndClient) hWndClient->removeSubWindow(frame);
  delete frame;
}

}  // namespace ui
