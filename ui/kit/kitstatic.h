#pragma once
// "CPStatic": a text, wrapped when the control holds two lines and aligned
// left, centred or right as its style asks, or an icon when the parent gives
// it a bitmap (or it is created to show one), on the background brush it is
// given.
#include "ui/kit/kitcontrol.h"

namespace kit {

class KitStatic : public KitControl {
 public:
  explicit KitStatic(QWidget* parent);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  // Qt::AlignLeft (the default), Qt::AlignHCenter or Qt::AlignRight.
  void setAlignment(Qt::Alignment horizontal);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  Qt::Alignment horizontal_ = Qt::AlignLeft;
};

}  // namespace kit
