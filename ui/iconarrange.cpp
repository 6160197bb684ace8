#include "ui/iconarrange.h"

#include <algorithm>

namespace ui {

std::vector<IconSpot> ArrangeIconSpots(int count, int width, int height, int cellWidth, int cellHeight) {
  std::vector<IconSpot> spots;
  if (count <= 0 || cellWidth <= 0 || cellHeight <= 0) return spots;
  const int perRow = std::max(1, width / cellWidth);
  spots.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    spots.push_back({(i % perRow) * cellWidth, height - (i / perRow + 1) * cellHeight});
  return spots;
}

}  // namespace ui
