#include "ui/kit/kitstatic.h"

#include <QFontMetrics>
#include <QPainter>

namespace kit {

KitStatic::KitStatic(QWidget* parent) : KitControl(kStaticText, parent) {}

void KitStatic::setText(const QString& text) {
  text_ = text;
  update();
}

void KitStatic::setAlignment(Qt::Alignment horizontal) {
  horizontal_ = horizontal;
  update();
}

void KitStatic::paintEvent(QPaintEvent*) {
  Attributes a = AttributesOf(kPartWhole);
  QPainter p(this);
  if (a.brush.style() != Qt::NoBrush) p.fillRect(rect(), a.brush);
  if (!a.bitmap.isNull()) {
    // An icon keeps its own size, centred (at the top left when larger).
    QSize size = a.bitmap.deviceIndependentSize().toSize();
    p.drawPixmap(std::max(0, (width() - size.width()) / 2), std::max(0, (height() - size.height()) / 2), a.bitmap);
    return;
  }
  p.setFont(a.font);
  p.setPen(a.textColor);
  // A text wraps only where a second line shows; a one-line label is cut at its end instead.
  const bool wrap = height() >= 2 * QFontMetrics(a.font).height();
  p.drawText(rect(), horizontal_ | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0), text_);
}

}  // namespace kit
