#include "tools/vlnode/gifwriter.h"

#include <cstdint>
#include <unordered_map>

namespace {

constexpr unsigned kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The dithered level (0 to levels - 1) of channel value v: the floor of
// v * (levels - 1) / 255 plus a threshold strictly between 0 and 1.
unsigned Level(unsigned v, unsigned levels, unsigned threshold) {
  return (v * (levels - 1) * 32 + (2 * threshold + 1) * 255) / (255 * 32);
}

void PutWord(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// Packs variable-width codes least significant bit first into 255-byte sub-blocks.
class CodeWriter {
 public:
  explicit CodeWriter(std::string& out) : out_(out) {}
  void Put(unsigned code, unsigned width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      Byte(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  void Finish() {
    if (count_ > 0) Byte(static_cast<char>(bits_ & 0xFF));
    if (!block_.empty()) Flush();
    out_ += '\0';  // block terminator
  }

 private:
  void Byte(char b) {
    block_ += b;
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    out_ += static_cast<char>(block_.size());
    out_ += block_;
    block_.clear();
  }
  std::string& out_;
  std::string block_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
};

// LZW with 8-bit pixels: codes 0-255 stand for themselves, 256 clears the
// table, 257 ends the data; codes grow from 9 to 12 bits.
void CompressPixels(const std::vector<std::uint8_t>& pixels, std::string& out) {
  constexpr unsigned kClear = 256, kEnd = 257, kFirstFree = 258, kMaxCodes = 4096;
  out += static_cast<char>(8);  // minimum code size
  CodeWriter writer(out);
  std::unordered_map<std::uint32_t, std::uint16_t> table;
  unsigned width = 9, next = kFirstFree;
  writer.Put(kClear, width);
  unsigned prefix = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::uint32_t key = prefix << 8 | pixels[i];
    if (auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    writer.Put(prefix, width);
    table.emplace(key, static_cast<std::uint16_t>(next++));
    // The decoder adds each entry one code later than the encoder, so the
    // width grows once the code after the largest of this width is taken.
    if (next > (1u << width) && width < 12) ++width;
    if (next == kMaxCodes) {
      writer.Put(kClear, width);
      table.clear();
      width = 9;
      next = kFirstFree;
    }
    prefix = pixels[i];
  }
  writer.Put(prefix, width);
  writer.Put(kEnd, width);
  writer.Finish();
}

}  // namespace

unsigned GifPaletteIndex(const std::uint8_t* rgb, int x, int y) {
  const unsigned t = kBayer[y & 3][x & 3];
  return Level(rgb[0], 8, t) << 5 | Level(rgb[1], 8, t) << 2 | Level(rgb[2], 4, t);
}

std::string EncodeGif(const std::vector<Image>& frames, unsigned delayCs) {
  if (frames.empty()) return {};
  const int w = frames[0].width, h = frames[0].height;
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return {};
  for (const Image& f : frames)
    if (f.width != w || f.height != h) return {};

  std::string out = "GIF89a";
  PutWord(out, static_cast<unsigned>(w));
  PutWord(out, static_cast<unsigned>(h));
  out += static_cast<char>(0xF7);  // global colour table of 256 entries, 8 bits per colour
  out += '\0';                     // background colour
  out += '\0';                     // aspect ratio
  for (unsigned i = 0; i < 256; ++i) {
    out += static_cast<char>(((i >> 5) & 7) * 255 / 7);
    out += static_cast<char>(((i >> 2) & 7) * 255 / 7);
    out += static_cast<char>((i & 3) * 255 / 3);
  }
  // Loop for ever.
  out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
  PutWord(out, 0);
  out += '\0';

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h);
  for (const Image& f : frames) {
    out += "\x21\xF9\x04";  // graphic control: no transparency, no disposal
    out += '\0';
    PutWord(out, delayCs);
    out += '\0';
    out += '\0';
    out += '\x2C';  // image descriptor: the whole screen, no local colour table
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, static_cast<unsigned>(w));
    PutWord(out, static_cast<unsigned>(h));
    out += '\0';
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(GifPaletteIndex(f.At(x, y), x, y));
    CompressPixels(pixels, out);
  }
  out += '\x3B';
  return out;
}
