/*
 * Writes and reads pictures as binary PPM: a short text header followed by the raw RGB bytes.
 * Decoding passes one position through the header numbers and on to the pixels, checking sizes
 * before it allocates.
 */
#include "tools/vlnode/image.h"

#include <cctype>

std::string EncodePpm(const Image& image) {
  std::string data = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  data.append(reinterpret_cast<const char*>(image.rgb.data()), image.rgb.size());
  return data;
}

namespace {

// Reads one header number after blanks and '#' comments; false when there is none.
bool HeaderNumber(const std::string& data, std::size_t& at, int& value) {
  // Loops because blanks and comments may alternate before a number.
  for (;;) {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    if (at < data.size() && data[at] == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
      continue;
    }
    break;
  }
  long v = 0;
  std::size_t start = at;
  // Stopping once the value passes the limit prevents overflow: 99999 is cut off at 9999 and
  // refused.
  while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])) && v <= kMaxImageSide)
    v = v * 10 + (data[at++] - '0');
  if (at == start || v > kMaxImageSide) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

// The caller's image is replaced only after all checks pass; bytes beyond the pixels are ignored.
bool DecodePpm(const std::string& data, Image& image) {
  if (data.compare(0, 2, "P6") != 0) return false;
  std::size_t at = 2;
  int width, height, maxValue;
  if (!HeaderNumber(data, at, width) || !HeaderNumber(data, at, height) ||
      !HeaderNumber(data, at, maxValue))
    return false;
  if (width == 0 || height == 0 || maxValue != 255 || at >= data.size() ||
      !std::isspace(static_cast<unsigned char>(data[at])))
    return false;
  // Just one is skipped, since a first pixel byte may itself have the value of a blank.
  ++at;  // the one blank that ends the header
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
  if (data.size() - at < bytes) return false;
  image = Image(width, height);
  image.rgb.assign(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + bytes));
  return true;
}
