#pragma once
// The PNG files compiled in by the image generator.
#include <cstddef>

namespace ui {

struct ImageData {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

extern const ImageData kImages[];
extern const std::size_t kImageCount;

}  // namespace ui
