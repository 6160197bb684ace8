/*
 * Starts a control with the default font, black text, no brush and no bitmap, and asks its parent
 * anew at each AttributesOf call.
 */
#include "ui/kit/kitcontrol.h"

namespace kit {

KitControl::KitControl(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  SetDefaults({DefaultFont(), Qt::black, Qt::NoBrush, QPixmap()});
}

Attributes KitControl::AttributesOf(int part) { return Request(this, parentWidget(), kind_, part, PartDefaults(part)); }

Attributes KitControl::PartDefaults(int) const { return stored(); }

}  // namespace kit
