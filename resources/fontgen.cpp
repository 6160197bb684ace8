// Turns the dot-matrix glyphs of the LED font into a TrueType font whose
// outlines are the lit dots as squares, and compiles it in:
// fontgen GLYPHS.txt OUTPUT.cpp. At 12 pixels a dot is one pixel, so the
// font draws exactly its glyphs when rendered without antialiasing. A
// malformed glyph file fails the build with "GLYPHS.txt:LINE: error: ...".
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resources/genfiles.h"

namespace {

constexpr int kRows = 7, kColumns = 5;
constexpr int kUnitsPerDot = 100;            // 12 pixels to the em
constexpr int kUnitsPerEm = 12 * kUnitsPerDot;
constexpr int kAscent = 10 * kUnitsPerDot, kDescent = 2 * kUnitsPerDot;
constexpr int kAdvance = 6 * kUnitsPerDot;
const char kFamily[] = "VLLED";

struct Glyph {
  char32_t code = 0;
  std::vector<std::string> rows;  // kRows of kColumns, top first
};

// A run of lit dots in one row: a rectangle of the outline.
struct Rect {
  int x0, y0, x1, y1;
};

std::vector<Rect> Outline(const Glyph& g) {
  std::vector<Rect> rects;
  for (int r = 0; r < static_cast<int>(g.rows.size()); ++r) {
    const int y0 = (kRows - 1 - r) * kUnitsPerDot;
    for (int c = 0; c < kColumns;) {
      if (g.rows[r][c] != '#') {
        ++c;
        continue;
      }
      int end = c;
      while (end < kColumns && g.rows[r][end] == '#') ++end;
      rects.push_back({c * kUnitsPerDot, y0, end * kUnitsPerDot, y0 + kUnitsPerDot});
      c = end;
    }
  }
  return rects;
}

class Bytes {
 public:
  void U8(unsigned v) { data.push_back(static_cast<char>(v & 0xFF)); }
  void U16(unsigned v) { U8(v >> 8), U8(v); }
  void S16(int v) { U16(static_cast<unsigned>(v) & 0xFFFF); }
  void U32(std::uint32_t v) { U16(v >> 16), U16(v & 0xFFFF); }
  void Tag(const char* t) { data.append(t, 4); }
  void Zeros(int n) { data.append(static_cast<std::size_t>(n), '\0'); }
  std::string data;
};

std::uint32_t Checksum(const std::string& d) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < d.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < d.size() ? static_cast<unsigned char>(d[i + k]) : 0);
    sum += word;
  }
  return sum;
}

struct Tables {
  std::map<std::string, std::string> tables;  // by tag, sorted as the directory wants
};

std::string BuildFont(const std::vector<Glyph>& glyphs) {
  // Glyph 0 is .notdef, a hollow box; glyph i + 1 is glyphs[i].
  Glyph notdef;
  notdef.rows = {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"};
  std::vector<const Glyph*> all{&notdef};
  for (const Glyph& g : glyphs) all.push_back(&g);

  Bytes glyf, loca, hmtx;
  int maxPoints = 0, maxContours = 0;
  for (const Glyph* g : all) {
    loca.U32(static_cast<std::uint32_t>(glyf.data.size()));
    std::vector<Rect> rects = Outline(*g);
    hmtx.U16(kAdvance);
    if (rects.empty()) {
      hmtx.S16(0);
      continue;
    }
    int xMin = kUnitsPerEm, yMin = kUnitsPerEm, xMax = 0, yMax = 0;
    for (const Rect& r : rects) {
      xMin = std::min(xMin, r.x0), yMin = std::min(yMin, r.y0);
      xMax = std::max(xMax, r.x1), yMax = std::max(yMax, r.y1);
    }
    hmtx.S16(xMin);
    glyf.S16(static_cast<int>(rects.size()));
    glyf.S16(xMin), glyf.S16(yMin), glyf.S16(xMax), glyf.S16(yMax);
    for (std::size_t i = 0; i < rects.size(); ++i) glyf.U16(static_cast<unsigned>(i * 4 + 3));
    glyf.U16(0);  // no instructions
    for (std::size_t i = 0; i < rects.size() * 4; ++i) glyf.U8(0x01);  // on-curve, 16-bit deltas
    int x = 0, y = 0;
    std::vector<std::pair<int, int>> points;
    for (const Rect& r : rects) {  // clockwise: up the left side, along the top, down the right
      points.insert(points.end(), {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}});
    }
    for (auto [px, py] : points) glyf.S16(px - x), x = px;
    for (auto [px, py] : points) glyf.S16(py - y), y = py;
    while (glyf.data.size() % 4) glyf.U8(0);
    maxPoints = std::max(maxPoints, static_cast<int>(points.size()));
    maxContours = std::max(maxContours, static_cast<int>(rects.size()));
  }
  loca.U32(static_cast<std::uint32_t>(glyf.data.size()));

  // Character to glyph: one segment per character, capitals also for the small letters.
  std::map<unsigned, unsigned> cmapOf;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    cmapOf[glyphs[i].code] = static_cast<unsigned>(i + 1);
    if (glyphs[i].code >= 'A' && glyphs[i].code <= 'Z') cmapOf[glyphs[i].code + 32] = static_cast<unsigned>(i + 1);
  }
  const unsigned segments = static_cast<unsigned>(cmapOf.size() + 1);
  unsigned searchRange = 1, entrySelector = 0;
  while (searchRange * 2 <= segments) searchRange *= 2, ++entrySelector;
  searchRange *= 2;
  Bytes sub;
  sub.U16(4), sub.U16(16 + 8 * segments), sub.U16(0);
  sub.U16(segments * 2), sub.U16(searchRange), sub.U16(entrySelector), sub.U16(segments * 2 - searchRange);
  for (auto& [code, glyph] : cmapOf) sub.U16(code);
  sub.U16(0xFFFF);
  sub.U16(0);  // reserved
  for (auto& [code, glyph] : cmapOf) sub.U16(code);
  sub.U16(0xFFFF);
  for (auto& [code, glyph] : cmapOf) sub.U16((glyph - code) & 0xFFFF);
  sub.U16(1);
  for (unsigned i = 0; i < segments; ++i) sub.U16(0);
  Bytes cmap;
  cmap.U16(0), cmap.U16(1), cmap.U16(3), cmap.U16(1), cmap.U32(12);
  cmap.data += sub.data;

  const unsigned numGlyphs = static_cast<unsigned>(all.size());
  Bytes head;
  head.U32(0x00010000), head.U32(0x00010000), head.U32(0), head.U32(0x5F0F3CF5);
  head.U16(0x000B), head.U16(kUnitsPerEm);
  head.Zeros(16);  // created, modified
  head.S16(0), head.S16(0), head.S16(kColumns * kUnitsPerDot), head.S16(kRows * kUnitsPerDot);
  head.U16(0), head.U16(8), head.S16(2), head.S16(1), head.S16(0);

  Bytes hhea;
  hhea.U32(0x00010000), hhea.S16(kAscent), hhea.S16(-kDescent), hhea.S16(0), hhea.U16(kAdvance);
  hhea.S16(0), hhea.S16(kAdvance - kColumns * kUnitsPerDot), hhea.S16(kColumns * kUnitsPerDot);
  hhea.S16(1), hhea.S16(0), hhea.S16(0), hhea.Zeros(8), hhea.S16(0), hhea.U16(numGlyphs);

  Bytes maxp;
  maxp.U32(0x00010000), maxp.U16(numGlyphs), maxp.U16(static_cast<unsigned>(maxPoints));
  maxp.U16(static_cast<unsigned>(maxContours)), maxp.U16(0), maxp.U16(0), maxp.U16(2);
  maxp.Zeros(18);

  Bytes os2;
  os2.U16(4), os2.S16(kAdvance), os2.U16(400), os2.U16(5), os2.U16(0);
  for (int i = 0; i < 8; ++i) os2.S16(i % 2 ? 300 : 200);   // sub- and superscript sizes and offsets
  os2.S16(100), os2.S16(300), os2.S16(0);                  // strikeout, family class
  os2.Zeros(10);                                           // panose
  os2.U32(1), os2.U32(0), os2.U32(0), os2.U32(0);          // Basic Latin
  os2.Tag("VLMR"), os2.U16(0x0040);                        // vendor, regular
  os2.U16(cmapOf.begin()->first), os2.U16(cmapOf.rbegin()->first);
  os2.S16(kAscent), os2.S16(-kDescent), os2.S16(0), os2.U16(kAscent), os2.U16(kDescent);
  os2.U32(1), os2.U32(0);                                  // Latin 1
  os2.S16(kRows * kUnitsPerDot), os2.S16(kRows * kUnitsPerDot), os2.U16(' '), os2.U16(' '), os2.U16(1);

  Bytes post;
  post.U32(0x00030000), post.U32(0), post.S16(-kUnitsPerDot), post.S16(kUnitsPerDot), post.U32(1);
  post.Zeros(16);

  // Names in UTF-16BE for the Windows platform: family, style, unique, full, PostScript.
  const std::pair<int, std::string> names[] = {{1, kFamily}, {2, "Regular"}, {3, "VLLED Regular"}, {4, kFamily}, {6, kFamily}};
  Bytes name, strings;
  name.U16(0), name.U16(static_cast<unsigned>(std::size(names))), name.U16(6 + 12 * static_cast<unsigned>(std::size(names)));
  for (const auto& [id, text] : names) {
    name.U16(3), name.U16(1), name.U16(0x409), name.U16(static_cast<unsigned>(id));
    name.U16(static_cast<unsigned>(text.size() * 2)), name.U16(static_cast<unsigned>(strings.data.size()));
    for (char c : text) strings.U16(static_cast<unsigned char>(c));
  }
  name.data += strings.data;

  Tables font;
  font.tables = {{"OS/2", os2.data}, {"cmap", cmap.data}, {"glyf", glyf.data}, {"head", head.data},
                 {"hhea", hhea.data}, {"hmtx", hmtx.data}, {"loca", loca.data}, {"maxp", maxp.data},
                 {"name", name.data}, {"post", post.data}};
  const unsigned count = static_cast<unsigned>(font.tables.size());
  unsigned range = 1, selector = 0;
  while (range * 2 <= count) range *= 2, ++selector;
  Bytes out;
  out.U32(0x00010000), out.U16(count), out.U16(range * 16), out.U16(selector), out.U16(count * 16 - range * 16);
  std::uint32_t offset = 12 + 16 * count;
  std::string body;
  std::size_t headOffset = 0;
  for (auto& [tag, data] : font.tables) {
    out.Tag(tag.c_str()), out.U32(Checksum(data)), out.U32(offset), out.U32(static_cast<std::uint32_t>(data.size()));
    if (tag == "head") headOffset = offset;
    std::string padded = data;
    while (padded.size() % 4) padded += '\0';
    body += padded;
    offset += static_cast<std::uint32_t>(padded.size());
  }
  std::string file = out.data + body;
  const std::uint32_t adjust = 0xB1B0AFBAu - Checksum(file);
  for (int k = 0; k < 4; ++k) file[headOffset + 8 + k] = static_cast<char>((adjust >> (24 - 8 * k)) & 0xFF);
  return file;
}

bool ReadGlyphs(const char* path, std::vector<Glyph>& glyphs) {
  std::string content;
  if (!gen::ReadInput(path, "glyphs", content)) return false;
  std::istringstream in(content);
  auto fail = [&](int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: error: %s\n", path, line, message.c_str());
    return false;
  };
  std::string line;
  int number = 0;
  std::map<char32_t, int> seen;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (line.size() != 2 || line[0] != '=') return fail(number, "expected =C to start a glyph");
    Glyph g;
    g.code = static_cast<unsigned char>(line[1]);
    if (std::islower(static_cast<int>(g.code))) return fail(number, "small letters are drawn with the capitals");
    if (!seen.emplace(g.code, number).second) return fail(number, "glyph defined twice");
    for (int r = 0; r < kRows; ++r) {
      if (!std::getline(in, line)) return fail(number + 1, "glyph cut short");
      ++number;
      if (line.size() != kColumns || line.find_first_not_of(".#") != std::string::npos)
        return fail(number, "a row is five of '.' and '#'");
      g.rows.push_back(line);
    }
    glyphs.push_back(std::move(g));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gen::TwoFiles(argc, argv, "GLYPHS.txt")) return 2;
  std::vector<Glyph> glyphs;
  if (!ReadGlyphs(argv[1], glyphs)) return 1;
  const std::string font = BuildFont(glyphs);
  std::ostringstream out;
  out << "// Generated from " << argv[1] << " by fontgen; do not edit.\n"
      << "#include \"resources/fontdata.h\"\n\nnamespace resources {\n\nconst unsigned char kLedFont[] = {";
  for (std::size_t i = 0; i < font.size(); ++i)
    out << (i % 20 ? "" : "\n   ") << ' ' << static_cast<unsigned>(static_cast<unsigned char>(font[i])) << ',';
  out << "\n};\nconst std::size_t kLedFontSize = " << font.size() << ";\n\n}  // namespace resources\n";
  return gen::WriteOutput(argv[2], out.str()) ? 0 : 1;
}
