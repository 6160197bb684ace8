/*
 * Offers the painting to the parent first and draws a plain button when the answer is 0.
 */
#include "ui/ownerdrawbutton.h"

#include <QPainter>

#include "ui/message.h"

namespace ui {

void OwnerDrawButton::paintEvent(QPaintEvent* event) {
  {
    // The inner scope ends this painter before the base class opens its own on the same widget.
    QPainter painter(this);
    DrawItem item{ControlId(this), ODA_DRAWENTIRE, &painter, rect(), this};
    if (SendMessage(parentWidget(), WM_DRAWITEM, static_cast<WPARAM>(item.ctlId), reinterpret_cast<LPARAM>(&item)))
      return;
  }
  QPushButton::paintEvent(event);
}

}  // namespace ui
