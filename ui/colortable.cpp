/*
 * Turns the screen's depth into the colours of the table: each row's colour goes through
 * NearestColor, or its black or white entry is taken when the depth is 1 or less.
 */
#include "ui/colortable.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

int DisplayColorBits() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->depth() > 0 ? screen->depth() : 1;
}

QColor NearestColor(const QColor& color, int colorBits) {
  if (colorBits >= 24) return color;
  // At least one bit, or levels would be 0 and cut would divide by it.
  const int bits = std::max(1, colorBits / 3);
  const int levels = (1 << bits) - 1;
  // Rounds to the nearest step, then scales back to 0..255. A depth of 16 gives 5 bits and 31
  // steps: 90 becomes 2917 / 255 = 11, then 11 * 255 / 31 = 90, while 127 comes back as 123.
  auto cut = [levels](int channel) { return (channel * levels + 127) / 255 * 255 / levels; };
  return QColor(cut(color.red()), cut(color.green()), cut(color.blue()));
}

cColorTable::cColorTable(int colorBits) : nColorBits(colorBits) {
  struct Entry {
    QColor cColorTable::*field;
    QColor colour;
    QColor mono;
  };
  const QColor white(255, 255, 255), black(0, 0, 0);
  const Entry entries[] = {
      {&cColorTable::rgbBarDone, QColor(0, 255, 0), white},
      {&cColorTable::rgbBarLeft, QColor(0, 90, 0), black},
      {&cColorTable::rgbRed, QColor(255, 0, 0), white},
      {&cColorTable::rgbDarkRed, QColor(90, 0, 0), black},
      {&cColorTable::rgbWaiting, QColor(0, 0, 255), black},
      {&cColorTable::rgbProcessing, QColor(0, 255, 0), white},
      {&cColorTable::rgbStopped, QColor(220, 210, 0), white},
      {&cColorTable::rgbDeleted, QColor(127, 127, 127), black},
      {&cColorTable::rgbErrored, QColor(255, 0, 0), black},
      {&cColorTable::rgbComplete, QColor(127, 127, 127), black},
  };
  for (const Entry& e : entries) this->*e.field = nColorBits > 1 ? NearestColor(e.colour, nColorBits) : e.mono;
  rgbBlack = black;
}

}  // namespace ui
