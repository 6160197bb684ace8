// Writes tandrilo.pcx: our 640 x 480 picture in 256 colours, a sunset over a
// neon grid. Colour 4 is the scroll band's background and colour 8 its text,
// so both are chosen to stand out against the sun the band crosses.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kHorizon = 320;
constexpr int kSunX = 320, kSunY = 230, kSunRadius = 120;

// Palette ranges.
constexpr int kSky = 16;        // 64 shades, top to horizon
constexpr int kSun = 80;        // 64 shades, top to bottom
constexpr int kFarHills = 144;  // 16 shades
constexpr int kNearHills = 160; // 16 shades
constexpr int kGround = 176;    // 64 shades, horizon to bottom
constexpr int kGrid = 240;      // 16 shades, far to near
constexpr int kStar = 15;

struct Rgb {
  double r, g, b;
};

using Palette = std::array<uint8_t, 768>;

void Set(Palette& p, int i, Rgb c) {
  p[i * 3] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 255.0));
  p[i * 3 + 1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 255.0));
  p[i * 3 + 2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 255.0));
}

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Shades first .. first+count-1 run from a over mid (halfway) to b.
void Ramp(Palette& p, int first, int count, Rgb a, Rgb mid, Rgb b) {
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / (count - 1);
    Set(p, first + i, t < 0.5 ? Mix(a, mid, t * 2) : Mix(mid, b, t * 2 - 1));
  }
}

Palette MakePalette() {
  Palette p{};
  Set(p, 4, {18, 10, 56});     // band
  Set(p, 5, {40, 30, 90});
  Set(p, 8, {255, 232, 96});   // scroller text
  Set(p, kStar, {235, 235, 255});
  Ramp(p, kSky, 64, {8, 4, 36}, {110, 28, 118}, {255, 126, 64});
  Ramp(p, kSun, 64, {255, 246, 140}, {255, 160, 80}, {255, 56, 120});
  Ramp(p, kFarHills, 16, {96, 30, 120}, {76, 24, 104}, {56, 18, 88});
  Ramp(p, kNearHills, 16, {34, 12, 64}, {26, 8, 52}, {16, 4, 36});
  Ramp(p, kGround, 64, {46, 0, 70}, {26, 0, 46}, {10, 0, 24});
  Ramp(p, kGrid, 16, {60, 70, 170}, {40, 170, 230}, {90, 255, 255});
  return p;
}

int Shade(int first, int count, double t) {
  return first + std::clamp(static_cast<int>(t * count), 0, count - 1);
}

double FarRidge(int x) { return kHorizon - (46 + 22 * std::sin(x / 47.0) + 12 * std::sin(x / 17.0 + 1.3)); }

double NearRidge(int x) {
  const double side = std::abs(x - kSunX) / 320.0;
  return kHorizon - (90 * std::pow(side, 1.6) + 6 * std::sin(x / 11.0));
}

bool InSun(int x, int y) {
  const int dx = x - kSunX, dy = y - kSunY;
  if (dx * dx + dy * dy > kSunRadius * kSunRadius) return false;
  // Stripes cut the lower half, wider towards the horizon.
  return dy < 0 || dy % 18 >= dy / 10;
}

bool OnGrid(int x, int y) {
  const int depth = y - kHorizon;
  if (depth == 0) return true;
  for (double line = 6; line < kHeight - kHorizon; line *= 1.33) {
    if (depth == static_cast<int>(line)) return true;
  }
  // Lines towards the vanishing point on the horizon, 64 pixels apart at
  // the bottom edge.
  const double spread = static_cast<double>(depth) / (kHeight - kHorizon);
  if (64.0 * spread < 4) return false;  // too close together to tell apart
  const double u = (x - kSunX) / spread / 64.0;
  return std::abs(u - std::round(u)) * 64.0 * spread < 0.6 + spread;
}

std::vector<uint8_t> MakePixels() {
  std::vector<uint8_t> px(kWidth * kHeight);
  uint32_t seed = 0x7A4D1105u;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      int c;
      if (y >= kHorizon) {
        const double t = static_cast<double>(y - kHorizon) / (kHeight - kHorizon);
        c = OnGrid(x, y) ? Shade(kGrid, 16, t * 1.4) : Shade(kGround, 64, t);
      } else if (y >= NearRidge(x)) {
        c = Shade(kNearHills, 16, (y - NearRidge(x)) / (kHorizon - NearRidge(x)));
      } else if (y >= FarRidge(x)) {
        c = Shade(kFarHills, 16, (y - FarRidge(x)) / (kHorizon - FarRidge(x)));
      } else if (InSun(x, y)) {
        c = Shade(kSun, 64, static_cast<double>(y - (kSunY - kSunRadius)) / (2 * kSunRadius));
      } else {
        c = Shade(kSky, 64, static_cast<double>(y) / kHorizon);
        seed = seed * 1664525u + 1013904223u;
        if (y < 200 && (seed >> 24) == 0 && (seed >> 16 & 0xFF) < 90) c = kStar;
      }
      px[y * kWidth + x] = static_cast<uint8_t>(c);
    }
  }
  return px;
}

void PutWord(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A version 5 PCX: one 8-bit plane, run-length coded rows, palette at the end.
std::vector<uint8_t> EncodePcx(const std::vector<uint8_t>& px, const Palette& pal) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  PutWord(out, 8, kWidth - 1);
  PutWord(out, 10, kHeight - 1);
  PutWord(out, 12, 72);
  PutWord(out, 14, 72);
  out[65] = 1;
  PutWord(out, 66, kWidth);
  PutWord(out, 68, 1);
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* row = px.data() + y * kWidth;
    for (int x = 0; x < kWidth;) {
      int run = 1;
      while (x + run < kWidth && run < 63 && row[x + run] == row[x]) ++run;
      if (run > 1 || row[x] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(row[x]);
      x += run;
    }
  }
  out.push_back(0x0C);
  out.insert(out.end(), pal.begin(), pal.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s tandrilo.pcx\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> file = EncodePcx(MakePixels(), MakePalette());
  FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
