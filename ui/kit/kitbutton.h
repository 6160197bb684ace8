#pragma once
// "CPCheckBox" and "CPRadioButton": a mark and a text. A click toggles a
// check box; it checks a radio button and clears the others of its group,
// the run of radio buttons created one after another in the same parent.
#include <vector>

#include "ui/kit/kitcontrol.h"

namespace kit {

class KitButton : public KitControl {
 public:
  KitButton(Kind kind, QWidget* parent);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  bool isChecked() const { return checked_; }
  void setChecked(bool checked);
  // What a click does (the user's or a program's).
  virtual void Click() = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;  // taken: a click on a button isn't the parent's
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  virtual void PaintMark(QPainter& p, const QRect& box) const = 0;

 private:
  QString text_;
  bool checked_ = false;
};

class KitCheckBox : public KitButton {
 public:
  explicit KitCheckBox(QWidget* parent) : KitButton(kCheckBox, parent) {}
  void Click() override;

 protected:
  void PaintMark(QPainter& p, const QRect& box) const override;
};

class KitRadioButton : public KitButton {
 public:
  explicit KitRadioButton(QWidget* parent) : KitButton(kRadioButton, parent) {}
  void Click() override;
  // The buttons of this one's group, in creation order.
  std::vector<KitRadioButton*> Group();

 protected:
  void PaintMark(QPainter& p, const QRect& box) const override;
};

}  // namespace kit
