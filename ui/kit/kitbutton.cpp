/*
 * Paints a mark with a text beside it and turns a left-button release or the space bar into Click.
 * The base class handles input, text and focus; the subclasses supply the mark and what a click
 * does to the checked state. Both kinds change the state before they send BN_CLICKED, so the
 * parent's handler reads the new one. Calling setChecked alone repaints but notifies nobody.
 */
#include "ui/kit/kitbutton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/message.h"

namespace kit {

namespace {
constexpr int kMarkSize = 12;
constexpr int kMarkGap = 4;
}  // namespace

KitButton::KitButton(Kind kind, QWidget* parent) : KitControl(kind, parent) {}

void KitButton::setText(const QString& text) {
  text_ = text;
  update();
}

void KitButton::setChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  update();
}

void KitButton::paintEvent(QPaintEvent*) {
  Attributes a = AttributesOf(kPartWhole);
  QPainter p(this);
  if (a.brush.style() != Qt::NoBrush) p.fillRect(rect(), a.brush);
  // The mark is centred vertically: a height of 20 puts it at y = 4. The text starts at x = 12 + 4
  // = 16.
  const QRect box(0, (height() - kMarkSize) / 2, kMarkSize, kMarkSize);
  PaintMark(p, box);
  p.setFont(a.font);
  p.setPen(isEnabled() ? a.textColor : QColor(128, 128, 128));
  QRect textRect = rect().adjusted(kMarkSize + kMarkGap, 0, 0, 0);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text_);
  if (hasFocus()) {
    QRect focus = p.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text_).adjusted(-1, 0, 1, 0);
    p.setPen(QPen(a.textColor, 1, Qt::DotLine));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the limit is
    // shrunk by one to keep the right and bottom edges inside the widget.
    p.drawRect(focus.intersected(rect().adjusted(0, 0, -1, -1)));
  }
}

void KitButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void KitButton::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed, even when the mouse has left it, so
  // dragging off the button before letting go drops the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled()) Click();
}

void KitButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    Click();
    return;
  }
  KitControl::keyPressEvent(event);
}

void KitCheckBox::Click() {
  setChecked(!isChecked());
  ui::NotifyParent(this, ui::BN_CLICKED);
}

void KitCheckBox::PaintMark(QPainter& p, const QRect& box) const {
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  if (!isChecked()) return;
  p.drawLine(box.topLeft() + QPoint(2, 2), box.bottomRight() - QPoint(3, 3));
  p.drawLine(box.topRight() + QPoint(-3, 2), box.bottomLeft() + QPoint(2, -3));
}

// Walks the parent's children, starting the run afresh at each widget that is no radio button
// until this button has been seen; the next such widget then ends it. For radios A and B, a label,
// then radios C and D, asking C drops A and B at the label and returns C and D. Children that are
// not widgets, such as layouts, don't split a run.
std::vector<KitRadioButton*> KitRadioButton::Group() {
  std::vector<KitRadioButton*> run;
  if (!parent()) return {this};
  bool mine = false;
  for (QObject* child : parent()->children()) {
    if (!child->isWidgetType()) continue;
    if (auto* radio = dynamic_cast<KitRadioButton*>(child)) {
      run.push_back(radio);
      mine = mine || radio == this;
      continue;
    }
    if (mine) break;  // the run holding this one has ended
    run.clear();
  }
  return run;
}

void KitRadioButton::Click() {
  // The others are cleared first, so the group doesn't show two checked buttons, and only the
  // clicked one notifies the parent.
  for (KitRadioButton* other : Group())
    if (other != this) other->setChecked(false);
  setChecked(true);
  ui::NotifyParent(this, ui::BN_CLICKED);
}

void KitRadioButton::PaintMark(QPainter& p, const QRect& box) const {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawEllipse(box.adjusted(0, 0, -1, -1));
  if (!isChecked()) return;
  p.setBrush(Qt::black);
  p.drawEllipse(box.adjusted(3, 3, -4, -4));
}

}  // namespace kit
