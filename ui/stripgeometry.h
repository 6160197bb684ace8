#pragma once
// The geometry of the job status strip as pure functions: where the frame,
// the list and the message line go at a given size, the least size, the
// network status's place, which edge of the strip sizes it, and the row
// under a point of the list.
#include "ui/box.h"

namespace ui {

// The controls the strip lays out, in the strip's own coordinates (the
// strip's outer rectangle starts at (0, 0)).
struct StripParts {
  Box frame;    // the canvas framing headers, list and message line
  Box list;     // the job list
  Box message;  // the message line
};

// The list's height for a top edge and the message line's top: the room up
// to 4 pixels above the message line cut to whole rows, plus 2 for the
// list's borders (never fewer than no rows).
int ListHeight(int listTop, int messageTop, int itemHeight);

// `parts` laid out for a strip `width` by `height`: the frame keeps its
// left and top and keeps its margin to the right and bottom edges; the
// message line keeps its height and its margins inside the frame at the
// frame's bottom; the list keeps its left and top, reaches as far right as
// its margin allows and is ListHeight high.
StripParts LayOutStrip(const StripParts& parts, int width, int height, int itemHeight);

// The least size of the strip: wide enough for the job count and for the
// Name column (its right edge in strip coordinates), high enough that the
// list shows three rows.
struct StripSize {
  int width = 0, height = 0;
  bool operator==(const StripSize&) const = default;
};
StripSize MinimumStripSize(const StripParts& parts, int countRight, int nameRight, int itemHeight);

// The strip's height as restored from the settings: never below `minimum`
// nor above `maximum` (what the screen allows; the minimum wins when the
// screen is smaller still).
int ClampStripHeight(int height, int minimum, int maximum);

// The network status and its label, right-aligned against the frame's
// right edge with 4 pixels between them; both are hidden together when the
// label would reach left of the job count's right edge.
struct NetStatusPlace {
  int statusLeft = 0;
  int labelLeft = 0;
  bool shown = true;
  bool operator==(const NetStatusPlace&) const = default;
};
NetStatusPlace PlaceNetStatus(int frameRight, int statusWidth, int labelWidth, int countRight);

// Where a point lies on the strip's outer edges (`band` pixels deep).
enum HitCode { kHitClient, kHitLeft, kHitRight, kHitTop, kHitTopLeft, kHitTopRight, kHitBottom,
               kHitBottomLeft, kHitBottomRight };
HitCode HitTest(int x, int y, int width, int height, int band);
// Only the bottom edge sizes the strip; every other edge and corner does nothing.
bool SizesStrip(HitCode hit);

// The row under y (list client coordinates) with `top` the first visible
// row: y / itemHeight (truncating) + top, clamped to the rows there are;
// -1 for an empty list.
int RowAt(int y, int itemHeight, int top, int count);

}  // namespace ui
