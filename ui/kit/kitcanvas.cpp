/*
 * Paints a frame with dark top and left edges and light bottom and right edges, or a solid dark
 * line when either side is at most two pixels.
 */
#include "ui/kit/kitcanvas.h"

#include <QPainter>

namespace kit {

namespace {
const QColor kShadow(128, 128, 128);
const QColor kLight(255, 255, 255);
}  // namespace

KitCanvas::KitCanvas(QWidget* parent) : KitControl(kCanvas, parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitCanvas::paintEvent(QPaintEvent*) {
  Attributes a = AttributesOf(kPartWhole);
  QPainter p(this);
  if (a.brush.style() != Qt::NoBrush) p.fillRect(rect(), a.brush);
  if (width() <= 2 || height() <= 2) {
    p.fillRect(rect(), kShadow);  // a separator line
    return;
  }
  QRect r = rect().adjusted(0, 0, -1, -1);
  p.setPen(kShadow);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  // The light lines come last and so take the corners they share with the dark ones, at the bottom
  // left and top right.
  p.setPen(kLight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace kit
