/*
 * Computes boxes, sizes and hit codes from plain numbers, keeping no state and touching no window.
 * LayOutStrip takes the margins from the boxes it is given and sizes the list through ListHeight.
 * MinimumStripSize does the same sum in reverse, so the two must change together.
 */
#include "ui/stripgeometry.h"

#include <algorithm>

namespace ui {

namespace {
constexpr int kListBorders = 2;
constexpr int kGapAboveMessage = 4;
constexpr int kNetStatusGap = 4;
constexpr int kMinimumRows = 3;
}  // namespace

int ListHeight(int listTop, int messageTop, int itemHeight) {
  const int room = messageTop - kGapAboveMessage - listTop;
  // With the list at 40, the message at 105 and rows of 18, the room is 61: three rows, height 56.
  const int rows = itemHeight > 0 ? std::max(0, room) / itemHeight : 0;
  return rows * itemHeight + kListBorders;
}

StripParts LayOutStrip(const StripParts& parts, int width, int height, int itemHeight) {
  StripParts out = parts;
  const int margin = parts.frame.left;
  out.frame.right = width - margin;
  out.frame.bottom = height - margin;

  // The message line's left inset also serves as its right and bottom inset.
  const int inset = parts.message.left - parts.frame.left;
  out.message.bottom = out.frame.bottom - inset;
  out.message.top = out.message.bottom - parts.message.Height();
  out.message.right = out.frame.right - inset;

  out.list.right = out.frame.right - (parts.list.left - parts.frame.left);
  out.list.bottom = out.list.top + ListHeight(out.list.top, out.message.top, itemHeight);
  return out;
}

StripSize MinimumStripSize(const StripParts& parts, int countRight, int nameRight, int itemHeight) {
  const int margin = parts.frame.left;
  const int inset = parts.message.left - parts.frame.left;
  StripSize size;
  size.width = std::max(countRight, nameRight) + margin;
  // At this height LayOutStrip leaves a room of exactly three rows above the message line.
  size.height = parts.list.top + kMinimumRows * itemHeight + kGapAboveMessage + parts.message.Height() + inset +
                margin;
  return size;
}

int ClampStripHeight(int height, int minimum, int maximum) {
  return std::max(minimum, std::min(height, maximum));
}

NetStatusPlace PlaceNetStatus(int frameRight, int statusWidth, int labelWidth, int countRight) {
  NetStatusPlace place;
  place.statusLeft = frameRight - statusWidth;
  place.labelLeft = place.statusLeft - kNetStatusGap - labelWidth;
  place.shown = place.labelLeft >= countRight;
  return place;
}

HitCode HitTest(int x, int y, int width, int height, int band) {
  const bool left = x < band, right = x >= width - band;
  const bool top = y < band, bottom = y >= height - band;
  // Corners are told apart from edges here, so the bottom corners don't size the strip.
  if (top) return left ? kHitTopLeft : right ? kHitTopRight : kHitTop;
  if (bottom) return left ? kHitBottomLeft : right ? kHitBottomRight : kHitBottom;
  if (left) return kHitLeft;
  if (right) return kHitRight;
  return kHitClient;
}

bool SizesStrip(HitCode hit) { return hit == kHitBottom; }

int RowAt(int y, int itemHeight, int top, int count) {
  if (count <= 0 || itemHeight <= 0) return -1;
  // With rows of 18 and top 5, y 50 gives row 7; with only six rows it is clamped to 5.
  return std::clamp(y / itemHeight + top, 0, count - 1);
}

}  // namespace ui
