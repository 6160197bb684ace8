#pragma once
// "CPMeter": a horizontal bar of a position within a range (100 at
// creation), with the percent centred on it. The done part is filled with
// the colour of part kPartMeterDone and the rest with that of
// kPartMeterLeft; the text takes the other part's colour on each side, so
// its colour changes exactly where the bar ends.
#include "ui/kit/kitcontrol.h"
#include "ui/winmsg.h"

namespace kit {

class KitMeter : public KitControl {
 public:
  explicit KitMeter(QWidget* parent);
  int range() const { return range_; }
  void setRange(int range);
  int position() const { return position_; }
  void setPosition(int position);
  // The percent shown: the position within the range, held to 0 ... 100
  // (0 for an empty range).
  int Percent() const;
  // The meter messages CPM_SETRANGE ... CPM_GETPOS; 0 for any other.
  ui::LRESULT Message(unsigned msg, ui::WPARAM wParam);

  static const QColor kDefaultDone, kDefaultLeft;

 protected:
  Attributes PartDefaults(int part) const override;
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* event) override;  // the meter messages

 private:
  int range_ = 100;
  int position_ = 0;
};

}  // namespace kit
