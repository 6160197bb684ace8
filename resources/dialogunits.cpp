/*
 * Scales template coordinates to pixels and adds the frame parts the style asks for; with a
 * horizontal base unit of 8, a width of 100 becomes 200.
 */
#include "resources/dialogunits.h"

#include "resources/rcsymbols.h"

namespace rc {

PixelRect ItemRect(const DialogItem& item, const DialogUnits& units) {
  return {units.ToPixelsX(item.x), units.ToPixelsY(item.y), units.ToPixelsX(item.cx), units.ToPixelsY(item.cy)};
}

PixelRect DocWindowRect(const DialogTemplate& dialog, const DialogUnits& units, const FrameMetrics& frame) {
  PixelRect r{0, 0, units.ToPixelsX(dialog.cx) + frame.border, units.ToPixelsY(dialog.cy)};
  // WS_CAPTION includes the WS_DLGFRAME bit, so a full caption also adds the dialog frame below.
  r.height += (dialog.style & WS_CAPTION) ? frame.caption : frame.border;
  if (dialog.style & WS_DLGFRAME) {
    r.width += frame.dialogFrameX;
    r.height += frame.dialogFrameY;
  }
  if (dialog.style & WS_THICKFRAME) {
    r.width += frame.thickFrameX;
    r.height += frame.thickFrameY;
  }
  return r;
}

}  // namespace rc
