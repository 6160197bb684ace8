/*
 * Draws test pictures and averages pictures together, working in memory on 8-bit RGB pixels.
 * RenderTestFrame computes the gradient and ball from the frame and output numbers, then has
 * StampFrameNumber draw the frame number on top through DrawNumber and FillRect. BlendImages
 * stands apart from the renderer and takes same-sized images from elsewhere as well. No state is
 * kept between calls, so the same frame and output give the same picture.
 */
#include "tools/vlnode/testpattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// 3 x 5 digit glyphs, one bit per pixel, rows top to bottom.
constexpr std::uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                       0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

// Clips the rectangle to the image first, so a digit that runs past an edge is cut off instead of
// written outside the pixel buffer.
void FillRect(Image& image, int x0, int y0, int w, int h, const std::uint8_t (&colour)[3]) {
  for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x)
      for (int c = 0; c < 3; ++c) image.At(x, y)[c] = colour[c];
}

void DrawNumber(Image& image, std::uint32_t number, int x, int y, int scale) {
  static constexpr std::uint8_t kWhite[3] = {255, 255, 255};
  for (char digit : std::to_string(number)) {
    // Bit 14 is the top left pixel and bit 0 the bottom right. The 7 is 0x7249, or 111 001 001 001
    // 001: a full top row, then the right column.
    const std::uint16_t glyph = kDigits[digit - '0'];
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (glyph & (1u << (14 - (row * 3 + col)))) FillRect(image, x + col * scale, y + row * scale, scale, scale, kWhite);
    // Three glyph columns and a blank one: at scale 4 the next digit starts 16 pixels on.
    x += 4 * scale;
  }
}

std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

}  // namespace

Image RenderTestFrame(std::uint32_t frame, unsigned output) {
  Image image(kTestFrameWidth, kTestFrameHeight);
  const double t = frame / 24.0;  // one second of motion per 24 frames
  const double tint = (output - 1) * 0.33;
  const double pi = std::numbers::pi;
  // The centre moves between x 48 and 272 and between y 36 and 144; with a radius of 21.6 the ball
  // stays inside the picture.
  const double ballX = kTestFrameWidth * (0.5 + 0.35 * std::sin(2 * pi * t * 0.5));
  const double ballY = kTestFrameHeight * (0.5 + 0.3 * std::sin(2 * pi * t));
  const double radius = kTestFrameHeight * 0.12;
  // The gradient's red and green change along a row only, its blue down a
  // column only: each is worked out once per column or row.
  std::vector<std::uint8_t> red(image.width), green(image.width);
  for (int x = 0; x < image.width; ++x) {
    const double u = static_cast<double>(x) / image.width;
    const double phase = 2 * pi * (u + t * 0.25 + tint);
    red[x] = Channel(0.5 + 0.4 * std::sin(phase));
    green[x] = Channel(0.5 + 0.4 * std::sin(phase + 2.1));
  }
  for (int y = 0; y < image.height; ++y) {
    const double v = static_cast<double>(y) / image.height;
    const std::uint8_t blue = Channel(0.35 + 0.3 * v);
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t* p = image.At(x, y);
      const double dx = x - ballX, dy = y - ballY;
      if (dx * dx + dy * dy < radius * radius) {
        // Lightens the ball towards the top left, where dx + dy is negative; Channel clamps what
        // goes above full brightness.
        const double shade = 1 - (dx + dy) / (4 * radius);
        p[0] = p[1] = p[2] = Channel(0.85 * shade);
      } else {
        p[0] = red[x];
        p[1] = green[x];
        p[2] = blue;
      }
    }
  }
  StampFrameNumber(image, frame);
  return image;
}

void StampFrameNumber(Image& image, std::uint32_t frame) { DrawNumber(image, frame, 8, 8, 4); }

bool BlendImages(const std::vector<Image>& images, const std::vector<int>& weights, Image& result) {
  if (images.empty() || weights.size() != images.size()) return false;
  long total = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (images[i].width != images[0].width || images[i].height != images[0].height) return false;
    total += weights[i];
  }
  // Keeps the division below from a zero total; up to here `result` is untouched.
  if (total <= 0) return false;
  result = Image(images[0].width, images[0].height);
  for (std::size_t at = 0; at < result.rgb.size(); ++at) {
    long sum = 0;
    for (std::size_t i = 0; i < images.size(); ++i) sum += static_cast<long>(images[i].rgb[at]) * weights[i];
    // Half the total is added to round to nearest: 10 and 13 at weight 1 each give (23 + 1) / 2 =
    // 12.
    result.rgb[at] = static_cast<std::uint8_t>((sum + total / 2) / total);
  }
  return true;
}
