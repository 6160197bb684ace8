/*
 * Carries window messages over Qt's event system: a message is wrapped in an event, sent
 * synchronously and its answer read back. Control ids are kept as a dynamic property, from which
 * NotifyParent tells the parent who is calling.
 */
#include "ui/message.h"

#include <QCoreApplication>
#include <QVariant>

namespace ui {

QEvent::Type MessageEvent::Type() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

LRESULT SendMessage(QWidget* window, unsigned msg, WPARAM wParam, LPARAM lParam) {
  if (!window) return 0;
  // The event can live on the stack because sendEvent returns only after delivery.
  MessageEvent event(msg, wParam, lParam);
  QCoreApplication::sendEvent(window, &event);
  return event.result;
}

namespace {
constexpr const char* kIdProperty = "vlCtlId";
}  // namespace

int ControlId(const QWidget* control) { return control ? control->property(kIdProperty).toInt() : 0; }

void SetControlId(QWidget* control, int id) { control->setProperty(kIdProperty, id); }

void NotifyParent(QWidget* control, unsigned code) {
  SendMessage(control->parentWidget(), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(ControlId(control)), code),
              reinterpret_cast<LPARAM>(control));
}

}  // namespace ui
