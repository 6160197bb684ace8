/*
 * Pure integer geometry for icons and windows: nothing here touches a widget. Rectangle or cell i
 * of a result belongs to the caller's item i, and a count of zero or less gives an empty list.
 */
#include "ui/iconarrange.h"

#include <algorithm>

namespace ui {

std::vector<IconSpot> ArrangeIconSpots(int count, int width, int height, int cellWidth, int cellHeight) {
  std::vector<IconSpot> spots;
  if (count <= 0 || cellWidth <= 0 || cellHeight <= 0) return spots;
  // At least 1, since the loop divides by it.
  const int perRow = std::max(1, width / cellWidth);
  spots.reserve(static_cast<std::size_t>(count));
  // In a 350 × 300 client with 100 × 72 cells, three fit a row; icon 4 goes to column 1 of the
  // second row, at (100, 156).
  for (int i = 0; i < count; ++i)
    spots.push_back({(i % perRow) * cellWidth, height - (i / perRow + 1) * cellHeight});
  return spots;
}

}  // namespace ui

namespace ui {

std::vector<WindowRect> TileRects(int count, const WindowRect& area) {
  std::vector<WindowRect> rects;
  if (count <= 0) return rects;
  int columns = 1;
  while (columns * columns < count) ++columns;
  rects.reserve(static_cast<std::size_t>(count));
  int placed = 0;
  // Five windows get three columns of 1, 2 and 2 rows.
  for (int c = 0; c < columns; ++c) {
    // The windows left, shared over the columns left: the later ones take the remainder.
    const int rows = (count - placed) / (columns - c);
    // Neighbours compute their shared edge alike, so rounding leaves no gap: width 100 splits at
    // 33 and 66.
    const int x0 = area.x + area.width * c / columns, x1 = area.x + area.width * (c + 1) / columns;
    for (int r = 0; r < rows; ++r) {
      const int y0 = area.y + area.height * r / rows, y1 = area.y + area.height * (r + 1) / rows;
      rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    placed += rows;
  }
  return rects;
}

std::vector<WindowRect> CascadeRects(int count, const WindowRect& area, int step) {
  std::vector<WindowRect> rects;
  if (count <= 0) return rects;
  const int steps = (count - 1) * std::max(0, step);
  // For 600 × 450, step 20 and 5 windows, this gives 520 × 370.
  const int width = std::max(area.width * 2 / 3, area.width - steps);
  const int height = std::max(area.height * 2 / 3, area.height - steps);
  rects.reserve(static_cast<std::size_t>(count));
  int k = 0;
  for (int i = 0; i < count; ++i, ++k) {
    if (k > 0 && (k * step + width > area.width || k * step + height > area.height)) k = 0;
    rects.push_back({area.x + k * step, area.y + k * step, width, height});
  }
  return rects;
}

WindowRect AboveIcons(int iconCount, int width, int height, int cellHeight) {
  if (iconCount <= 0) return {0, 0, width, height};
  return {0, 0, width, std::max(0, height - std::max(0, cellHeight))};
}

}  // namespace ui
