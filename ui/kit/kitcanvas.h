#pragma once
// "CPCanvas": a sunken frame, or a separator line when it is one pixel thin.
// It paints no background unless its parent gives it a brush, so the
// controls it frames show through, and it lets their clicks through.
#include "ui/kit/kitcontrol.h"

namespace kit {

class KitCanvas : public KitControl {
 public:
  explicit KitCanvas(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace kit
