#pragma once
// The display colour table shared by the windows of the desktop shell: on a
// colour display each colour as near as the display shows it, on a
// monochrome display black or white.
#include <QColor>

namespace ui {

// The colour bits of the primary screen; 1 when there is none.
int DisplayColorBits();

class cColorTable {
 public:
  explicit cColorTable(int colorBits = DisplayColorBits());

  QColor rgbBarDone;     // done part of bars and meters; LED figures
  QColor rgbBarLeft;     // remaining part; background of LED texts
  QColor rgbRed;
  QColor rgbDarkRed;
  QColor rgbWaiting;     // job states
  QColor rgbProcessing;
  QColor rgbStopped;
  QColor rgbDeleted;
  QColor rgbErrored;
  QColor rgbComplete;
  QColor rgbBlack;
  int nColorBits;        // above 1: a colour display
};

// The colour a display of `colorBits` shows for `color`: each channel cut
// to the bits the display has for it (unchanged from 24 bits on).
QColor NearestColor(const QColor& color, int colorBits);

}  // namespace ui
