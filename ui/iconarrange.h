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
