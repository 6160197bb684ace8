/*
 * Plain arithmetic for the frame: the split into strip and client, the smallest size, and a scroll
 * step cut to the bar's range.
 */
#include "ui/framelayout.h"

#include <algorithm>

namespace ui {

FrameLayout LayOutFrame(const QRect& area, int statusHeight) {
  // The inner max keeps the upper bound from falling below 0, as std::clamp requires. A strip of
  // 130 in an area 100 high becomes 100, leaving the client 0.
  const int strip = std::clamp(statusHeight, 0, std::max(0, area.height()));
  FrameLayout layout;
  layout.status = QRect(area.left(), area.top(), area.width(), strip);
  layout.client = QRect(area.left(), area.top() + strip, area.width(), area.height() - strip);
  return layout;
}

QSize FrameMinimumSize(const MinimumParts& parts) {
  const int height = parts.aboveClient + parts.statusHeight + 2 * parts.scrollArrow + parts.scrollThumb +
                     parts.clientFrame;
  return {std::max(parts.statusMinimum.width(), parts.clientFrame + parts.scrollArrow),
          std::max(height, parts.statusMinimum.height())};
}

int ScrollStep(ScrollCode code, int thumb, const ScrollState& s) {
  int d = 0;
  switch (code) {
    case SB_LINEUP: d = -s.line; break;
    case SB_LINEDOWN: d = s.line; break;
    case SB_PAGEUP: d = -s.page; break;
    case SB_PAGEDOWN: d = s.page; break;
    case SB_THUMBPOSITION: d = thumb - s.position; break;
    case SB_TOP: d = s.minimum - s.position; break;
    case SB_BOTTOM: d = s.maximum - s.position; break;
    case SB_THUMBTRACK:
    case SB_ENDSCROLL: break;
  }
  // At 90 in a range of 0 to 100, a page of 50 gives 10.
  if (s.position + d < s.minimum) d = s.minimum - s.position;
  if (s.position + d > s.maximum) d = s.maximum - s.position;
  return d;
}

}  // namespace ui
