// The agent's pictures: PPM frames read back as written and bad ones refused,
// and the animated GIF decoded by an independent LZW reader to the pixels
// the encoder meant, across code-width changes and table resets.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "tools/vlnode/gifwriter.h"
#include "tools/vlnode/image.h"
#include "tools/vlnode/testpattern.h"

namespace {

// What a GIF decoder needs of the file for these tests.
struct DecodedGif {
  int width = 0, height = 0;
  std::vector<std::vector<std::uint8_t>> frames;  // palette indexes
  std::vector<unsigned> delays;
  bool ok = false;
};

// A plain reading of the format: header, global table, extensions, images
// with LZW data; any inconsistency leaves ok false.
DecodedGif DecodeGif(const std::string& gif) {
  DecodedGif d;
  std::size_t at = 0;
  auto byte = [&]() -> unsigned { return at < gif.size() ? static_cast<std::uint8_t>(gif[at++]) : 0x100; };
  auto word = [&]() { unsigned lo = byte(); return lo | byte() << 8; };
  if (gif.compare(0, 6, "GIF89a") != 0) return d;
  at = 6;
  d.width = static_cast<int>(word());
  d.height = static_cast<int>(word());
  const unsigned flags = byte();
  at += 2;
  if (flags & 0x80) at += 3u << ((flags & 7) + 1);
  unsigned delay = 0;
  for (;;) {
    const unsigned block = byte();
    if (block == 0x3B) break;
    if (block == 0x21) {
      const unsigned label = byte();
      for (unsigned size = byte(), first = 1; size && size < 0x100; size = byte(), first = 0) {
        if (label == 0xF9 && first) delay = static_cast<std::uint8_t>(gif[at + 1]) | static_cast<std::uint8_t>(gif[at + 2]) << 8;
        at += size;
      }
      continue;
    }
    if (block != 0x2C) return d;
    at += 4;
    const int w = static_cast<int>(word()), h = static_cast<int>(word());
    if (w != d.width || h != d.height || byte() != 0) return d;
    const unsigned minSize = byte();
    std::string data;
    for (unsigned size = byte(); size && size < 0x100; size = byte()) {
      data.append(gif, at, size);
      at += size;
    }
    // LZW, codes least significant bit first.
    const unsigned clear = 1u << minSize, end = clear + 1;
    std::vector<std::vector<std::uint8_t>> table;
    auto reset = [&] {
      table.assign(clear + 2, {});
      for (unsigned i = 0; i < clear; ++i) table[i] = {static_cast<std::uint8_t>(i)};
    };
    reset();
    unsigned width = minSize + 1;
    std::size_t bit = 0;
    int prev = -1;
    std::vector<std::uint8_t> pixels;
    for (;;) {
      if (bit + width > data.size() * 8) return d;
      unsigned code = 0;
      for (unsigned i = 0; i < width; ++i, ++bit)
        code |= ((static_cast<std::uint8_t>(data[bit / 8]) >> (bit % 8)) & 1u) << i;
      if (code == clear) {
        reset();
        width = minSize + 1;
        prev = -1;
        continue;
      }
      if (code == end) break;
      std::vector<std::uint8_t> entry;
      if (code < table.size()) {
        entry = table[code];
        if (prev >= 0) {
          std::vector<std::uint8_t> added = table[prev];
          added.push_back(entry[0]);
          table.push_back(added);
        }
      } else if (code == table.size() && prev >= 0) {
        entry = table[prev];
        entry.push_back(entry[0]);
        table.push_back(entry);
      } else {
        return d;
      }
      pixels.insert(pixels.end(), entry.begin(), entry.end());
      prev = static_cast<int>(code);
      if (table.size() == (1u << width) && width < 12) ++width;
    }
    if (pixels.size() != static_cast<std::size_t>(w) * h) return d;
    d.frames.push_back(pixels);
    d.delays.push_back(delay);
  }
  d.ok = true;
  return d;
}

std::vector<std::uint8_t> ExpectedIndexes(const Image& image) {
  std::vector<std::uint8_t> indexes;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      indexes.push_back(static_cast<std::uint8_t>(GifPaletteIndex(image.At(x, y), x, y)));
  return indexes;
}

Image Noise(int w, int h, unsigned seed) {
  Image image(w, h);
  std::mt19937 random(seed);
  for (std::uint8_t& v : image.rgb) v = static_cast<std::uint8_t>(random());
  return image;
}

TEST(GifWriter, DecodesToTheEncodedPixels) {
  struct Case {
    const char* what;
    std::vector<Image> frames;
  };
  Image single(1, 1);
  single.rgb = {255, 0, 128};
  Image flat(64, 64);  // long runs: codes grow without filling the table
  const Case cases[] = {
      {"one pixel", {single}},
      {"flat", {flat}},
      // Noise fills the 4096-code table many times: width changes and clears.
      {"noise", {Noise(200, 150, 1)}},
      {"frames", {RenderTestFrame(0, 1), RenderTestFrame(7, 1), Noise(320, 180, 2)}},
  };
  for (const Case& c : cases) {
    const DecodedGif d = DecodeGif(EncodeGif(c.frames, 8));
    ASSERT_TRUE(d.ok) << c.what;
    ASSERT_EQ(c.frames.size(), d.frames.size()) << c.what;
    EXPECT_EQ(c.frames[0].width, d.width) << c.what;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(ExpectedIndexes(c.frames[i]), d.frames[i]) << c.what << " frame " << i;
      EXPECT_EQ(8u, d.delays[i]);
    }
  }
}

TEST(GifWriter, RefusesWhatItCannotShow) {
  EXPECT_EQ("", EncodeGif({}, 8));
  EXPECT_EQ("", EncodeGif({Image(4, 4), Image(4, 5)}, 8));
}

TEST(GifWriter, PaletteColoursStayAndOthersDitherBetweenTheirNeighbours) {
  // Palette levels: 8 for red and green (0, 36, 72, ..., 255), 4 for blue.
  const std::uint8_t onPalette[3] = {109, 255, 85};
  const std::uint8_t between[3] = {18, 18, 42};  // halfway between levels 0 and 1
  unsigned countUp[3] = {};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(3u << 5 | 7u << 2 | 1u, GifPaletteIndex(onPalette, x, y));
      const unsigned index = GifPaletteIndex(between, x, y);
      countUp[0] += index >> 5;
      countUp[1] += (index >> 2) & 7;
      countUp[2] += index & 3;
    }
  }
  for (unsigned c : countUp) EXPECT_EQ(8u, c);  // half of the 16 pixels go up a level
}

TEST(Ppm, ReadsBackWhatItWritesAndRefusesBadFiles) {
  const Image frame = RenderTestFrame(3, 2);
  Image back;
  ASSERT_TRUE(DecodePpm(EncodePpm(frame), back));
  EXPECT_EQ(frame.width, back.width);
  EXPECT_EQ(frame.rgb, back.rgb);
  ASSERT_TRUE(DecodePpm("P6 # comment\n2 1\n255\nabcdef", back));
  EXPECT_EQ("abcdef", std::string(back.rgb.begin(), back.rgb.end()));

  const char* bad[] = {
      "P3\n1 1\n255\nabc",        // text PPM
      "P6\n1 1\n65535\nabcdef",   // 16-bit samples
      "P6\n2 2\n255\nabc",        // too few bytes
      "P6\n0 1\n255\n",           // no pixels
      "P6\n9000 1\n255\n",        // wider than accepted
      "P6\n1\n",                  // header cut short
      "P6\n1 1\n255abc",          // no blank after the header
  };
  for (const char* data : bad) EXPECT_FALSE(DecodePpm(data, back)) << data;
}

TEST(TestPattern, FramesDifferAndTheBlendIsTheWeightedMean) {
  EXPECT_NE(RenderTestFrame(1, 1).rgb, RenderTestFrame(2, 1).rgb);
  EXPECT_NE(RenderTestFrame(1, 1).rgb, RenderTestFrame(1, 2).rgb);
  Image a(1, 1), b(1, 1), mixed;
  a.rgb = {0, 100, 255};
  b.rgb = {90, 100, 0};
  ASSERT_TRUE(BlendImages({a, b}, {2, 1}, mixed));
  EXPECT_EQ((std::vector<std::uint8_t>{30, 100, 170}), mixed.rgb);
  EXPECT_FALSE(BlendImages({a, Image(2, 1)}, {1, 1}, mixed));
  EXPECT_FALSE(BlendImages({}, {}, mixed));
}

}  // namespace
