// 256-colour PCX pictures: a 128-byte header, run-length coded rows of
// palette indexes, then a 0x0C marker and the 768-byte palette at the end.
#include "intro/svgakit.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteSize = 768;
// 64 MiB; a larger file is refused before a buffer is allocated for it.
constexpr long kMaxFileSize = 64L << 20;

struct Picture {
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;
  std::vector<uint8_t> indexes;  // bytesPerLine * height
  // Points into file below. Moving a Picture keeps that buffer and the pointer good, but a copy
  // would still point into the original's buffer.
  const uint8_t* palette = nullptr;
  std::vector<uint8_t> file;
};

std::optional<std::vector<uint8_t>> ReadFile(const char* name) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(name, "rb"), &std::fclose);
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(f.get());
  if (size < 0 || size > kMaxFileSize || std::fseek(f.get(), 0, SEEK_SET) != 0) return std::nullopt;
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (std::fread(data.data(), 1, data.size(), f.get()) != data.size()) return std::nullopt;
  return data;
}

// Low byte first: 0x7F, 0x02 gives 127 + 2 * 256 = 639.
int Word(const std::vector<uint8_t>& d, size_t at) { return d[at] | d[at + 1] << 8; }

// Decodes the rows; false when the data ends before the picture does.
bool DecodeRows(Picture& p) {
  // Index of the 0x0C marker, where row data must stop. LoadPicture's size check keeps this from
  // going below the header.
  const size_t end = p.file.size() - kPaletteSize - 1;
  p.indexes.assign(static_cast<size_t>(p.bytesPerLine) * p.height, 0);
  size_t in = kHeaderSize;
  size_t out = 0;
  while (out < p.indexes.size()) {
    if (in >= end) return false;
    uint8_t value = p.file[in++];
    size_t count = 1;
    // Top two bits set mean a run: 0xC5, 0x10 gives five pixels of 16. A count of 0 writes nothing
    // but still moves the input on, so the loop ends.
    if ((value & 0xC0) == 0xC0) {
      if (in >= end) return false;
      count = value & 0x3F;
      value = p.file[in++];
    }
    // Rows are decoded as one stream, so a run may cross a row's end; only one past the picture's
    // end is cut.
    count = std::min(count, p.indexes.size() - out);
    std::fill_n(p.indexes.begin() + static_cast<long>(out), count, value);
    out += count;
  }
  return true;
}

// The whole picture, or nothing when the file is missing, damaged or not a
// one-plane 8-bit run-length PCX with its palette.
std::optional<Picture> LoadPicture(const char* name) {
  auto data = ReadFile(name);
  // At least 128 + 768 + 1 = 897 bytes, which keeps the fixed header and marker reads below in
  // range.
  if (!data || data->size() < kHeaderSize + kPaletteSize + 1) return std::nullopt;
  const auto& d = *data;
  if (d[0] != 10 || d[2] != 1 || d[3] != 8 || d[65] != 1) return std::nullopt;
  if (d[d.size() - kPaletteSize - 1] != 0x0C) return std::nullopt;
  Picture p;
  // The corners are inclusive: 0 to 639 is 640 pixels wide.
  p.width = Word(d, 8) - Word(d, 4) + 1;
  p.height = Word(d, 10) - Word(d, 6) + 1;
  p.bytesPerLine = Word(d, 66);
  if (p.width <= 0 || p.height <= 0 || p.bytesPerLine < p.width) return std::nullopt;
  // This empties what d refers to, so header reads must come before it.
  p.file = std::move(*data);
  if (!DecodeRows(p)) return std::nullopt;
  p.palette = p.file.data() + p.file.size() - kPaletteSize;
  return p;
}

}  // namespace

int pcxgetinfo(const char* name, int* width, int* height, int* colours, uint8_t* palette) {
  auto p = LoadPicture(name);
  if (!p) return 0;
  *width = p->width;
  *height = p->height;
  *colours = 256;
  // Copied out because p, and the buffer its palette points into, ends with this call.
  std::copy_n(p->palette, kPaletteSize, palette);
  return 1;
}

int pcxput(int mode, int x, int y, const char* name) {
  auto p = LoadPicture(name);
  if (!p || mode != 1) return 0;
  uint8_t* screen = ScreenPixels();
  const int left = std::max(x, 0);
  const int right = std::min(x + p->width, kScreenWidth);
  // A picture wholly off the screen counts as drawn.
  if (left >= right) return 1;
  for (int row = std::max(y, 0); row < std::min(y + p->height, kScreenHeight); ++row) {
    // Skips the columns clipped on the left: with x = -10, left is 0 and copying starts at source
    // column 10.
    const uint8_t* src = p->indexes.data() + static_cast<size_t>(row - y) * p->bytesPerLine + (left - x);
    std::copy(src, src + (right - left), screen + row * kScreenWidth + left);
  }
  return 1;
}
