#pragma once
// A window message delivered as a Qt event, for the messages that have no
// Qt event of their own (commands, the kit's requests, owner drawing). Each
// window class of the shell turns these and the Qt events it needs into
// calls of its window or dialog procedure.
#include <QEvent>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include "ui/winmsg.h"

namespace ui {

class MessageEvent : public QEvent {
 public:
  static QEvent::Type Type();
  MessageEvent(unsigned msg, WPARAM wParam, LPARAM lParam) : QEvent(Type()), msg(msg), wParam(wParam), lParam(lParam) {}
  unsigned msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;  // what the receiver answered; 0 when nobody did
};

// When `e` is a MessageEvent, hands it to `procedure` (msg, wParam, lParam),
// keeps the answer in the event and returns true; false for any other event.
// A window class's event() starts with it.
template <class Procedure>
bool DeliverMessage(QEvent* e, Procedure&& procedure) {
  if (e->type() != MessageEvent::Type()) return false;
  auto* m = static_cast<MessageEvent*>(e);
  m->result = procedure(m->msg, m->wParam, m->lParam);
  return true;
}

// Delivers the message to `window` at once and returns its answer (0 when
// `window` is null or doesn't handle it).
LRESULT SendMessage(QWidget* window, unsigned msg, WPARAM wParam, LPARAM lParam);

// The id a control was created with (its template item's), 0 if none.
int ControlId(const QWidget* control);
void SetControlId(QWidget* control, int id);

// Tells the control's parent of a user's action: WM_COMMAND with the
// control's id and `code`, the control in lParam.
void NotifyParent(QWidget* control, unsigned code);

// WM_DRAWITEM's lParam: an owner-drawn control asks its parent to draw it.
enum : unsigned { ODA_DRAWENTIRE = 1 };
struct DrawItem {
  int ctlId = 0;
  unsigned action = ODA_DRAWENTIRE;
  QPainter* painter = nullptr;
  QRect rcItem;
  QWidget* item = nullptr;
};

}  // namespace ui
