#pragma once
// A rectangle of pixels as the window system gives one: left and top
// inside, right and bottom just outside. The status window's pure layout
// works in these so that it needs no widget library.
namespace ui {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // The box grown by dx and dy on each side (shrunk for negative values).
  Box Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  bool operator==(const Box&) const = default;
};

}  // namespace ui
