#pragma once
// An RGB picture and its binary PPM (P6) form, the built-in renderer's frames.
#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3) {}
  std::uint8_t* At(int x, int y) { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
  const std::uint8_t* At(int x, int y) const {
    return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

// The largest picture side DecodePpm accepts.
inline constexpr int kMaxImageSide = 8192;

std::string EncodePpm(const Image& image);
// Reads a binary PPM with a maximum value of 255 (comments allowed in the
// header). False for anything else, a side above kMaxImageSide, or too few bytes.
bool DecodePpm(const std::string& data, Image& image);
