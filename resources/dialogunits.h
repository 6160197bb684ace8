#pragma once
// Dialog units and the pixel sizes of windows built from dialog templates.
// Every template coordinate goes through DialogUnits, with the base units
// measured once from the one UI font.
#include "resources/rcrecords.h"

namespace rc {

// The base units of a font: the average character width and the height, in
// pixels. A dialog unit is a quarter of the first and an eighth of the second.
struct DialogUnits {
  int horizontal = 0;
  int vertical = 0;

  int ToPixelsX(int units) const { return units * horizontal / 4; }
  int ToPixelsY(int units) const { return units * vertical / 8; }
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The frame sizes of the window system, in pixels.
struct FrameMetrics {
  int border = 0;       // one border line (width and height)
  int caption = 0;      // the caption bar's height
  int dialogFrameX = 0, dialogFrameY = 0;
  int thickFrameX = 0, thickFrameY = 0;
};

// An item's rectangle in pixels.
PixelRect ItemRect(const DialogItem& item, const DialogUnits& units);

// The outer size of a document window built from `dialog`: the converted
// template size plus a border width; plus the caption height when the style
// has any caption bit, else a border height; plus the dialog frame with
// WS_DLGFRAME and the sizing frame with WS_THICKFRAME. The template's x and
// y are not used (x and y of the result are 0).
PixelRect DocWindowRect(const DialogTemplate& dialog, const DialogUnits& units, const FrameMetrics& frame);

}  // namespace rc
