/*
 * Collects what a kit window paints with by sending the answerer a message and letting it call
 * back into the holder. While Request runs, request_ points at its local result and the CPSetCtl
 * calls write there; otherwise they write the stored attributes and schedule a repaint. The
 * answers must therefore arrive before SendMessage returns.
 */
#include "ui/kit/kitattributes.h"

#include <QApplication>

#include "ui/message.h"

namespace kit {

Attributes AttributeHolder::Request(QWidget* asker, QWidget* answerer, Kind kind, int part,
                                    const Attributes& start) {
  Attributes result = start;
  if (!answerer) return result;
  Attributes* outer = request_;  // a request may start while another runs (a nested paint)
  request_ = &result;
  ui::SendMessage(answerer, ui::WM_CTLATTR, reinterpret_cast<ui::WPARAM>(asker),
                  ui::MAKELPARAM(static_cast<unsigned>(part), kind));
  // Putting back the outer pointer instead of null lets an interrupted request go on collecting,
  // and leaves nothing pointing at this call's local result.
  request_ = outer;
  return result;
}

void AttributeHolder::SetFont(QWidget* self, const QFont* font, const QColor& color) {
  Target().font = font ? *font : defaults_.font;
  Target().textColor = color;
  // An update during a request would schedule another paint from within a paint, which would ask
  // again without end.
  if (!request_) self->update();
}

void AttributeHolder::SetBrush(QWidget* self, const QBrush& brush) {
  Target().brush = brush;
  if (!request_) self->update();
}

void AttributeHolder::SetBitmap(QWidget* self, const QPixmap& bitmap) {
  Target().bitmap = bitmap;
  if (!request_) self->update();
}

QFont DefaultFont() { return QApplication::font(); }

namespace {

AttributeHolder* Holder(QWidget* window) {
  // The cast gives null for a null pointer or a widget that is no holder, and the CPSetCtl calls
  // then return 0.
  AttributeHolder* holder = dynamic_cast<AttributeHolder*>(window);
  return holder && holder->IsKitWindow() ? holder : nullptr;
}

}  // namespace

int CPSetCtlFont(QWidget* window, const QFont* font, const QColor& color) {
  AttributeHolder* holder = Holder(window);
  if (!holder) return 0;
  holder->SetFont(window, font, color);
  return 1;
}

int CPSetCtlBitmap(QWidget* window, const QPixmap& bitmap) {
  AttributeHolder* holder = Holder(window);
  if (!holder) return 0;
  holder->SetBitmap(window, bitmap);
  return 1;
}

int CPSetCtlBrush(QWidget* window, const QBrush& brush) {
  AttributeHolder* holder = Holder(window);
  if (!holder) return 0;
  holder->SetBrush(window, brush);
  return 1;
}

}  // namespace kit
