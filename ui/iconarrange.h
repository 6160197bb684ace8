#pragma once
// Where minimized windows go: one cell each, left to right along the
// bottom edge of the client, further rows above the first.
#include <vector>

namespace ui {

struct IconSpot {
  int x = 0, y = 0;  // the cell's top left corner in client coordinates
  friend bool operator==(const IconSpot&, const IconSpot&) = default;
};

// The cells of `count` icons in a client `width` × `height` with cells of
// `cellWidth` × `cellHeight`. A client narrower than one cell still takes
// one icon a row; a client lower than a row puts the first row above its top.
std::vector<IconSpot> ArrangeIconSpots(int count, int width, int height, int cellWidth, int cellHeight);

}  // namespace ui

namespace ui {

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Tile: `count` windows side by side in columns over `area` (as many
// columns as the square root of the count, rounded up; the windows shared
// out over them, the later columns taking one more), filling it.
std::vector<WindowRect> TileRects(int count, const WindowRect& area);
// Cascade: `count` windows each `step` right of and below the one before,
// all of one size that leaves room for the steps (at least two thirds of
// the area); a window that would leave the area starts a new cascade at
// its top left corner.
std::vector<WindowRect> CascadeRects(int count, const WindowRect& area, int step);

// The client's area left to restored windows when there are `iconCount`
// icons: one row of icons is kept free along the bottom edge (however many
// rows they take), none when there are no icons.
WindowRect AboveIcons(int iconCount, int width, int height, int cellHeight);

}  // namespace ui
