#pragma once
// The geometry of the frame window as pure functions: where the status strip
// and the MDI client go, how small the frame may be made, and how far one
// scroll request moves the MDI client's contents.
#include <QRect>
#include <QSize>

namespace ui {

struct FrameLayout {
  QRect status;  // the job status strip: the full width, its own height
  QRect client;  // the MDI client: the rest below the strip
};

// The frame's client area of `area` with a status strip `statusHeight` high
// at the top (cut to the area; the client is then empty).
FrameLayout LayOutFrame(const QRect& area, int statusHeight);

// The sizes the frame's minimum is made of.
struct MinimumParts {
  QSize statusMinimum;  // the status strip's own least size
  int aboveClient = 0;  // from the frame's top edge to the client area (the menu bar)
  int statusHeight = 0; // the strip's present height
  int scrollArrow = 0;  // one arrow button of a vertical scroll bar
  int scrollThumb = 0;  // the least thumb
  int clientFrame = 0;  // the MDI client's frame, both edges together
};

// The frame's least size: wide enough for the strip, and high enough that
// the MDI client under the strip keeps room for a vertical scroll bar with
// both arrows and its thumb.
QSize FrameMinimumSize(const MinimumParts& parts);

// Scroll requests of the MDI client's vertical scroll bar.
enum ScrollCode {
  SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN,
  SB_THUMBPOSITION, SB_THUMBTRACK, SB_TOP, SB_BOTTOM, SB_ENDSCROLL,
};

struct ScrollState {
  int position = 0;  // the scroll bar's present position
  int minimum = 0, maximum = 0;
  int page = 0;      // the MDI client's visible height
  int line = 0;      // one icon row
};

// How far request `code` moves the contents (positive: down the page),
// cut at both ends of the range; `thumb` is the thumb's position for
// SB_THUMBPOSITION. Thumb tracking and the end of a scroll move nothing.
int ScrollStep(ScrollCode code, int thumb, const ScrollState& state);

}  // namespace ui
