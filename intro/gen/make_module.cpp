// Writes TANDRILO.MOD: our own short tune, a four-channel module in the
// classic 31-sample "M.K." layout with synthesized samples. A minor,
// Am F C G, four bars to a pattern: drums, bass, an arpeggio and a lead.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// 428 is the period of C-2, so this comes to about 8287 samples a second.
constexpr double kRate = 7093789.2 / (2 * 428);  // playback rate of a sample at C-2

// Periods of the notes C-1 to B-3.
constexpr uint16_t kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Numbers start at 1 and must follow the order in which MakeSamples adds its samples; 0 in a cell
// means no sample.
enum SampleNumber { kBass = 1, kLead, kKick, kSnare, kHat, kArp };

struct Sample {
  const char* name;
  int volume;
  bool loop;  // the whole sample repeats
  std::vector<int8_t> data;
};

int8_t Clip(double v) { return static_cast<int8_t>(std::lround(std::fmax(-127.0, std::fmin(127.0, v)))); }

// The fixed seed gives the same noise on each run. The snare and the hat draw from one sequence,
// so changing the snare's length also alters the hat.
uint32_t noiseSeed = 0x51A7E5u;
double Noise() {
  noiseSeed = noiseSeed * 1103515245u + 12345u;
  return static_cast<double>(noiseSeed >> 16 & 0x7FFF) / 16384.0 - 1.0;
}

// One cycle of a waveform given over the phase 0..1.
template <class Wave>
std::vector<int8_t> Cycle(int length, Wave wave) {
  std::vector<int8_t> d(length);
  for (int i = 0; i < length; ++i) d[i] = Clip(wave(static_cast<double>(i) / length));
  return d;
}

// A one-shot sound of the given seconds at the given playback rate.
template <class Sound>
std::vector<int8_t> Shot(double seconds, double rate, Sound sound) {
  // Clears the lowest bit to make the length even, since Encode counts sample data in 16-bit
  // words: 0.22 seconds at kRate is 1823 samples, cut to 1822.
  std::vector<int8_t> d(static_cast<size_t>(seconds * rate) & ~size_t{1});
  for (size_t i = 0; i < d.size(); ++i) d[i] = Clip(sound(i / rate));
  return d;
}

std::vector<Sample> MakeSamples() {
  std::vector<Sample> s;
  s.push_back({"bass", 52, true, Cycle(64, [](double p) { return 70 * (1 - 2 * p) + (p < 0.5 ? 40 : -40); })});
  s.push_back({"lead", 34, true, Cycle(32, [](double p) {
                 const double triangle = p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
                 return 60 * triangle + (p < 0.3 ? 45 : -45);
               })});
  // The kick's pitch falls from 175 Hz towards 45 Hz, so its phase is summed step by step. This
  // relies on Shot calling the sound once per sample, in rising order.
  double phase = 0;
  s.push_back({"kick", 64, false, Shot(0.22, kRate, [&](double t) {
                 phase += 2 * kPi * (45 + 130 * std::exp(-t * 28)) / kRate;
                 return 127 * std::exp(-t * 9) * std::sin(phase);
               })});
  s.push_back({"snare", 44, false, Shot(0.24, kRate, [](double t) {
                 return 100 * std::exp(-t * 16) * Noise() + 60 * std::exp(-t * 30) * std::sin(2 * kPi * 190 * t);
               })});
  // Taking the difference from the previous noise value weakens the low frequencies. The
  // difference can approach 2, and 70 times that is beyond 127, so the result depends on Clip.
  double last = 0;
  s.push_back({"hat", 26, false, Shot(0.05, kRate * 2, [&](double t) {
                 const double n = Noise(), high = n - last;
                 last = n;
                 return 70 * std::exp(-t * 70) * high;
               })});
  s.push_back({"arpeggio", 22, true, Cycle(32, [](double p) { return 110 * (p < 0.5 ? 4 * p - 1 : 3 - 4 * p); })});
  return s;
}

// "A-2", "C#3" to 0..35 (C-1 to B-3).
int Note(const char* name) {
  static const char kNames[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
  for (int n = 0; n < 12; ++n) {
    // "C#3" matches at n = 1 and gives 2 * 12 + 1 = 25.
    if (std::strncmp(name, kNames + 2 * n, 2) == 0) return (name[2] - '1') * 12 + n;
  }
  return -1;
}

// The defaults are an empty cell, which Encode writes as four zero bytes.
struct Cell {
  int sample = 0;
  int note = -1;
  int effect = 0;
  int param = 0;
};
using Pattern = std::array<std::array<Cell, 4>, 64>;

struct Chord {
  const char* bass;       // the root, low
  const char* bassHigh;   // an octave up
  const char* tones[4];   // arpeggio, rising
};
constexpr Chord kChords[4] = {
    {"A-1", "A-2", {"A-2", "C-3", "E-3", "A-3"}},
    {"F-1", "F-2", {"F-2", "A-2", "C-3", "F-3"}},
    {"C-2", "C-3", {"G-2", "C-3", "E-3", "G-3"}},
    {"G-1", "G-2", {"G-2", "B-2", "D-3", "G-3"}},
};

// The row is used as an index into a pattern without a check, so it must stay within 0 to 63.
struct Tone {
  int row;
  const char* note;
};
// The lead's two phrases, one note every few rows over the four bars.
const std::vector<Tone> kPhraseA = {
    {0, "E-3"},  {3, "D-3"},  {6, "C-3"},  {8, "D-3"},  {10, "E-3"}, {12, "A-2"}, {16, "F-3"},
    {19, "E-3"}, {22, "C-3"}, {24, "A-2"}, {28, "C-3"}, {32, "G-3"}, {35, "E-3"}, {38, "C-3"},
    {40, "E-3"}, {44, "G-3"}, {48, "D-3"}, {51, "B-2"}, {54, "G-2"}, {56, "B-2"}, {60, "D-3"},
};
const std::vector<Tone> kPhraseB = {
    {0, "A-3"},  {4, "G-3"},  {6, "E-3"},  {8, "C-3"},  {12, "E-3"}, {14, "D-3"}, {16, "C-3"},
    {20, "A-2"}, {22, "C-3"}, {24, "F-3"}, {28, "E-3"}, {32, "E-3"}, {36, "G-3"}, {40, "C-3"},
    {44, "E-3"}, {46, "G-3"}, {48, "B-2"}, {52, "D-3"}, {56, "G-3"}, {60, "B-3"},
};

// Chooses the parts of a pattern: snare also switches the hat, and a null lead leaves the fourth
// channel empty. The kick and the bass play regardless.
struct Arrangement {
  bool snare;
  bool arpeggio;
  const std::vector<Tone>* lead;
};

Pattern MakePattern(const Arrangement& a) {
  Pattern p{};
  for (int row = 0; row < 64; ++row) {
    const Chord& chord = kChords[row / 16];
    const int beat = row % 16;
    Cell& drum = p[row][0];
    // The drums share one channel, so a row holds at most one of them: kick on 0 and 8, snare on 4
    // and 12, hat on 2, 6, 10 and 14.
    if (beat == 0 || beat == 8) drum = {kKick, Note("C-2")};
    else if (a.snare && (beat == 4 || beat == 12)) drum = {kSnare, Note("C-2")};
    else if (a.snare && beat % 4 == 2) drum = {kHat, Note("C-2")};
    if (row % 2 == 0) p[row][1] = {kBass, Note(row % 4 == 0 ? chord.bass : chord.bassHigh)};
    if (a.arpeggio) p[row][2] = {kArp, Note(chord.tones[row % 4])};
  }
  if (a.lead) {
    for (const Tone& t : *a.lead) p[t.row][3] = {kLead, Note(t.note)};
  }
  return p;
}

void Put16(std::vector<uint8_t>& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value & 0xFF));
}

void PutText(std::vector<uint8_t>& out, const char* text, size_t size) {
  std::string s(text);
  // Pads short text with zeros and cuts long text, so the field keeps its fixed width.
  s.resize(size, '\0');
  out.insert(out.end(), s.begin(), s.end());
}

// Writes the parts in the order a player finds them by position: 1084 bytes of title, sample
// headers, order table and tag, then 1024 bytes a pattern, then the sample data. The order may
// hold at most 128 entries, and each must be an index into the patterns.
std::vector<uint8_t> Encode(const std::vector<Sample>& samples, const std::vector<Pattern>& patterns,
                            const std::vector<uint8_t>& order) {
  std::vector<uint8_t> out;
  PutText(out, "tandrilo", 20);
  for (size_t i = 0; i < 31; ++i) {
    const Sample* s = i < samples.size() ? &samples[i] : nullptr;
    PutText(out, s ? s->name : "", 22);
    const size_t words = s ? s->data.size() / 2 : 0;
    Put16(out, words);
    out.push_back(0);  // finetune
    out.push_back(static_cast<uint8_t>(s ? s->volume : 0));
    Put16(out, 0);                                 // loop start
    Put16(out, s && s->loop ? words : 1);          // loop length; 1: no loop
  }
  out.push_back(static_cast<uint8_t>(order.size()));
  out.push_back(127);
  std::array<uint8_t, 128> table{};
  std::copy(order.begin(), order.end(), table.begin());
  out.insert(out.end(), table.begin(), table.end());
  PutText(out, "M.K.", 4);
  for (const Pattern& p : patterns) {
    for (const auto& row : p) {
      for (const Cell& c : row) {
        const int period = c.note >= 0 ? kPeriods[c.note] : 0;
        // The sample number and the period are split across the bytes: bass A-1 is sample 1 with
        // period 508, or 0x1FC, and comes out as 01 FC 10 00.
        out.push_back(static_cast<uint8_t>((c.sample & 0xF0) | period >> 8));
        out.push_back(static_cast<uint8_t>(period & 0xFF));
        out.push_back(static_cast<uint8_t>((c.sample & 0x0F) << 4 | c.effect));
        out.push_back(static_cast<uint8_t>(c.param));
      }
    }
  }
  // Sample data has no markers, so it must follow the order and lengths of the headers.
  for (const Sample& s : samples) {
    for (int8_t v : s.data) out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TANDRILO.MOD\n", argv[0]);
    return 2;
  }
  std::vector<Pattern> patterns = {
      MakePattern({true, true, nullptr}),     // the band comes in
      MakePattern({true, true, &kPhraseA}),   // the lead's first phrase
      MakePattern({true, true, &kPhraseB}),   // its answer
      MakePattern({false, false, &kPhraseA}), // a lighter bridge
  };
  // A cell holds one effect, so speed and tempo go into two channels of the first row. They are
  // set after MakePattern because it assigns whole cells.
  patterns[0][0][0].effect = 0xF;  // speed 6 ticks a row
  patterns[0][0][0].param = 6;
  patterns[0][0][1].effect = 0xF;  // 125 beats a minute
  patterns[0][0][1].param = 125;
  const std::vector<uint8_t> file = Encode(MakeSamples(), patterns, {0, 1, 2, 1, 3, 2});
  FILE* out = std::fopen(argv[1], "wb");
  // The result of fclose counts too, as buffered bytes may fail to reach the disk only then.
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
