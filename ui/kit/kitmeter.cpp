/*
 * Paints a percent bar in two colours and takes its range and position from setters or from the
 * CPM messages. Each paint asks the parent about both parts, and the textColor of an answer is
 * that part's fill colour. The setters store any value; Percent does the limiting.
 */
#include "ui/kit/kitmeter.h"

#include <QPainter>
#include <algorithm>

#include "ui/message.h"

namespace kit {

const QColor KitMeter::kDefaultDone(0, 0, 128);
const QColor KitMeter::kDefaultLeft(255, 255, 255);

KitMeter::KitMeter(QWidget* parent) : KitControl(kMeter, parent) {}

void KitMeter::setRange(int range) {
  range_ = range;
  update();
}

void KitMeter::setPosition(int position) {
  position_ = position;
  update();
}

int KitMeter::Percent() const {
  if (range_ <= 0) return 0;
  // The product is formed in 64 bits, since a position of 30,000,000 times 100 would overflow a
  // 32-bit int. Position 50 of 200 gives 25.
  long long percent = static_cast<long long>(position_) * 100 / range_;
  return static_cast<int>(std::clamp<long long>(percent, 0, 100));
}

ui::LRESULT KitMeter::Message(unsigned msg, ui::WPARAM wParam) {
  switch (msg) {
    case ui::CPM_SETRANGE: setRange(static_cast<int>(wParam)); return 1;
    case ui::CPM_GETRANGE: return range_;
    case ui::CPM_SETPOS: setPosition(static_cast<int>(wParam)); return 1;
    case ui::CPM_GETPOS: return position_;
    default: return 0;
  }
}

bool KitMeter::event(QEvent* event) {
  if (event->type() != ui::MessageEvent::Type()) return KitControl::event(event);
  auto* message = static_cast<ui::MessageEvent*>(event);
  // The result goes back inside the event, where the sender can read it.
  message->result = Message(message->msg, message->wParam);
  return true;
}

Attributes KitMeter::PartDefaults(int part) const {
  Attributes a = stored();
  // This replaces the stored text colour, so only an answer given during the request changes a
  // part's fill.
  a.textColor = part == kPartMeterDone ? kDefaultDone : kDefaultLeft;
  return a;
}

void KitMeter::paintEvent(QPaintEvent*) {
  Attributes done = AttributesOf(kPartMeterDone);
  Attributes left = AttributesOf(kPartMeterLeft);
  const int split = width() * Percent() / 100;
  const QRect doneRect(0, 0, split, height());
  const QRect leftRect(split, 0, width() - split, height());
  const QString text = QString::number(Percent()) + '%';
  QPainter p(this);
  p.fillRect(doneRect, done.textColor);
  p.fillRect(leftRect, left.textColor);
  p.setFont(done.font);
  // The same text is drawn twice in the same place, each time clipped to one part, so a digit
  // crossing the split joins up. Both use the font of the done part.
  p.setClipRect(doneRect);
  p.setPen(left.textColor);
  p.drawText(rect(), Qt::AlignCenter, text);
  p.setClipRect(leftRect);
  p.setPen(done.textColor);
  p.drawText(rect(), Qt::AlignCenter, text);
}

}  // namespace kit
