/*
 * Builds dialog widgets from resource templates and feeds their Qt events to a Win32-style dialog
 * procedure. CreateDialogIndirectParam makes the widget with its controls, sends WM_INITDIALOG and
 * shows it if the template asks; event() turns paint, mouse, key, close and size events into
 * messages through Dispatch. DialogBoxParam adds a local event loop that EndDialog or
 * DestroyWindow stops. The loop pointer and the dispatch counter tell DestroyWindow who may delete
 * the widget and when.
 */
#include "ui/dialog.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "resources/rcsymbols.h"
#include "ui/controls.h"
#include "ui/kit/kitattributes.h"
#include "ui/message.h"
#include "ui/templates.h"
#include "ui/uilook.h"
#include "ui/windowclass.h"

namespace ui {
namespace {

Qt::WindowFlags PopupFlags(std::uint32_t style) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (style & rc::WS_CAPTION) flags |= Qt::WindowTitleHint;
  if (style & rc::WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  return flags;
}

class DialogWidget : public QWidget, public kit::AttributeHolder {
 public:
  DialogWidget(const rc::DialogTemplate& tmpl, const WindowClass* cls, QWidget* owner, DLGPROC proc)
      : QWidget(owner, (tmpl.style & rc::WS_CHILD) ? Qt::Widget : PopupFlags(tmpl.style)),
        proc_(proc),
        kit_(cls && cls->kitDialog),
        background_(cls ? cls->background : QBrush(Qt::NoBrush)) {
    SetDefaults({kit::DefaultFont(), Qt::black, background_, QPixmap()});
    setObjectName(QString::fromStdString(tmpl.name));
    setWindowTitle(QString::fromStdString(tmpl.caption));
    if (std::optional<QFont> font = TemplateFont(tmpl)) setFont(*font);
    const rc::DialogUnits units = BaseUnits();
    const QSize size(units.ToPixelsX(tmpl.cx), units.ToPixelsY(tmpl.cy));
    if (tmpl.style & rc::WS_THICKFRAME)
      resize(size);
    else
      setFixedSize(size);
    QPoint at(units.ToPixelsX(tmpl.x), units.ToPixelsY(tmpl.y));
    // A template position counts from the owner's client area, so a popup's is mapped to the
    // screen while a child's is used as it is.
    move(isWindow() && owner ? owner->mapToGlobal(at) : at);
    bool haveDefault = false;
    for (const rc::DialogItem& item : tmpl.items) {
      CreateControl(item, this, units);
      // The button type is a number in the low bits, not a flag: an auto check box (3) contains
      // the bit of BS_DEFPUSHBUTTON (1), so the masked value is compared whole. The first match in
      // template order wins.
      if (!haveDefault && item.cls.predefined == rc::kButton && (item.style & rc::BS_TYPEMASK) == rc::BS_DEFPUSHBUTTON) {
        defaultId_ = item.id;  // Enter presses the default button
        haveDefault = true;
      }
    }
  }

  // Runs while the object is still a DialogWidget with its controls alive, so the procedure can
  // still use both on WM_DESTROY.
  ~DialogWidget() override { SendDestroy(); }

  // WM_DESTROY and WM_NCDESTROY, once; the procedure hears nothing after.
  void SendDestroy() {
    if (!proc_) return;
    Dispatch(WM_DESTROY, 0, 0);
    Dispatch(WM_NCDESTROY, 0, 0);
    proc_ = nullptr;
  }

  LRESULT Dispatch(unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (!proc_) return 0;
    // A counter, since messages nest; DestroyWindow defers the deletion while it is above zero,
    // which keeps this object alive for the decrement.
    ++dispatching_;
    LRESULT result = proc_(this, msg, wParam, lParam);
    --dispatching_;
    return result;
  }

  void Command(int id) {
    Dispatch(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(this, id)));
  }

  bool IsKitWindow() const override { return kit_; }
  bool dispatching() const { return dispatching_ > 0; }

  void* object = nullptr;
  QEventLoop* loop = nullptr;
  bool ended = false;
  int result = 0;

 protected:
  // The one place where Qt events become this dialog's messages.
  bool event(QEvent* e) override {
    if (DeliverMessage(e, [this](unsigned msg, WPARAM w, LPARAM l) { return Dispatch(msg, w, l); })) return true;
    switch (e->type()) {
      case QEvent::Paint: {
        QBrush brush = kit_ ? Request(this, this, kit::kDialog, kit::kPartWhole, stored()).brush : background_;
        // The temporary painter ends with this statement, leaving the widget free for a painter
        // the procedure opens on WM_PAINT.
        if (brush.style() != Qt::NoBrush) QPainter(this).fillRect(rect(), brush);
        Dispatch(WM_PAINT, 0, 0);
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(e);
        const QPoint p = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
          Dispatch(mouse->button() == Qt::LeftButton ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, 0,
                   MAKELPARAM(static_cast<unsigned>(p.x()), static_cast<unsigned>(p.y())));
        return true;
      }
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          Command(defaultId_);
          return true;
        }
        if (key == Qt::Key_Escape) {
          Command(IDCANCEL);
          return true;
        }
        break;
      }
      case QEvent::Close:
        e->ignore();  // the procedure decides; a dialog closes only through EndDialog or its destruction
        if (!Dispatch(WM_CLOSE, 0, 0)) Command(IDCANCEL);
        return true;
      case QEvent::Resize: {
        const QSize s = static_cast<QResizeEvent*>(e)->size();
        // Width goes in the low word and height in the high one: 300 by 200 gives 200 * 65536 +
        // 300 = 13107500.
        Dispatch(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<unsigned>(s.width()), static_cast<unsigned>(s.height())));
        break;
      }
      default:
        break;
    }
    return QWidget::event(e);
  }

 private:
  DLGPROC proc_;
  bool kit_;
  QBrush background_;
  int defaultId_ = IDOK;
  int dispatching_ = 0;
};

DialogWidget* AsDialog(QWidget* window) { return dynamic_cast<DialogWidget*>(window); }

// Children are listed in the order they were made. isHidden() is asked rather than isVisible(),
// because before the dialog is shown no child is visible yet.
QWidget* FirstTabStop(QWidget* dialog) {
  for (QObject* child : dialog->children())
    if (child->isWidgetType()) {
      auto* w = static_cast<QWidget*>(child);
      if (w->focusPolicy() == Qt::StrongFocus && !w->isHidden() && w->isEnabled()) return w;
    }
  return nullptr;
}

}  // namespace

QWidget* CreateDialogIndirectParam(const rc::DialogTemplate& tmpl, QWidget* owner, DLGPROC proc, LPARAM param) {
  const WindowClass* cls = nullptr;
  if (!tmpl.className.empty() && !(cls = FindWindowClass(tmpl.className))) return nullptr;
  auto* dialog = new DialogWidget(tmpl, cls, owner, proc);
  QPointer<QWidget> guard(dialog);
  QWidget* focus = FirstTabStop(dialog);
  // Nonzero asks for the focus to go to the first tab stop; zero means the procedure has placed it
  // itself.
  if (dialog->Dispatch(WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && focus) focus->setFocus();
  if (!guard) return nullptr;  // destroyed by its own procedure
  if (tmpl.style & rc::WS_VISIBLE) dialog->show();
  return dialog;
}

QWidget* CreateDialogParam(const char* name, QWidget* owner, DLGPROC proc, LPARAM param) {
  const rc::DialogTemplate* tmpl = FindTemplate(name);
  return tmpl ? CreateDialogIndirectParam(*tmpl, owner, proc, param) : nullptr;
}

int DialogBoxParam(const char* name, QWidget* owner, DLGPROC proc, LPARAM param) {
  QPointer<QWidget> window = CreateDialogParam(name, owner, proc, param);
  DialogWidget* dialog = AsDialog(window);
  if (!dialog) return -1;
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  QEventLoop loop;
  dialog->loop = &loop;
  // EndDialog may already have run during WM_INITDIALOG, when there was no loop to quit; entering
  // the loop then would wait for a quit that never comes.
  if (!dialog->ended) loop.exec();
  if (!window) return -1;
  int result = dialog->result;
  delete dialog;
  return result;
}

// A modeless dialog is only hidden; a modal one is deleted by DialogBoxParam once its loop
// returns.
bool EndDialog(QWidget* window, int result) {
  DialogWidget* dialog = AsDialog(window);
  if (!dialog) return false;
  dialog->result = result;
  dialog->ended = true;
  dialog->hide();
  if (dialog->loop) dialog->loop->quit();
  return true;
}

// The procedure gets its last messages before the hide, so events caused by hiding no longer reach
// it. Deletion then depends on the state: deferred while a message is being handled, left to
// DialogBoxParam when a loop is set, immediate otherwise.
void DestroyWindow(QWidget* window) {
  DialogWidget* dialog = AsDialog(window);
  if (!dialog) return;
  dialog->SendDestroy();
  dialog->hide();
  if (dialog->loop) dialog->loop->quit();
  if (dialog->dispatching())
    dialog->deleteLater();  // its own procedure is still running
  else if (!dialog->loop)
    delete dialog;
}

void* GetDialogObject(QWidget* window) {
  DialogWidget* dialog = AsDialog(window);
  return dialog ? dialog->object : nullptr;
}

void SetDialogObject(QWidget* window, void* object) {
  if (DialogWidget* dialog = AsDialog(window)) dialog->object = object;
}

}  // namespace ui
