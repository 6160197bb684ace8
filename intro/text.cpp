// Bitmap font text: the font is a width byte, a height byte and 16 bytes of
// rows per character code, the leftmost pixel in the top bit.
#include "intro/svgakit.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

std::array<uint8_t, kFontBytes> currentFont{8, 16};

}  // namespace

void fontset(const uint8_t* font) { std::copy_n(font, kFontBytes, currentFont.begin()); }

void drwstring(int mode, int fg, int bg, const char* text, int x, int y) {
  const int width = std::clamp<int>(currentFont[0], 1, 8);
  const int height = std::clamp<int>(currentFont[1], 1, 16);
  const int length = static_cast<int>(std::strlen(text));
  // Only the cells that reach the screen are drawn.
  const int firstCell = std::max(0, (0 - x) / width);
  const int endCell = std::min<long>(length, (static_cast<long>(kScreenWidth) - x + width - 1) / width);
  uint8_t* screen = ScreenPixels();
  for (int cell = firstCell; cell < endCell; ++cell) {
    const uint8_t* glyph = currentFont.data() + 2 + static_cast<uint8_t>(text[cell]) * 16;
    const int left = x + cell * width;
    for (int row = 0; row < height; ++row) {
      const int sy = y + row;
      if (sy < 0 || sy >= kScreenHeight) continue;
      for (int bit = 0; bit < width; ++bit) {
        const int sx = left + bit;
        if (sx < 0 || sx >= kScreenWidth) continue;
        const bool set = glyph[row] & (0x80 >> bit);
        if (set || mode == 1) screen[sy * kScreenWidth + sx] = static_cast<uint8_t>(set ? fg : bg);
      }
    }
  }
}
