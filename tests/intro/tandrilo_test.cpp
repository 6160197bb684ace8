// The intro, run as a program in a scratch directory with copies (or broken
// copies) of its data files, on SDL's dummy video and audio drivers. Frames
// are followed through --trace and --capture, keys pressed through --key.
#include "intro/texts.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program; Run copies it to build the environment
// of the intro.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The band covers rows 215 to 230, since its end, 215 + 16, is exclusive.
constexpr int kWidth = 640, kHeight = 480, kBandY = 215, kBandHeight = 16;
constexpr uint32_t kBlack = 0xFF000000u;

// One frame line of the trace: the retrace it was shown at and the x position of the first text,
// from which the other two texts are placed.
struct Frame {
  long retrace;
  int player;
};

struct Result {
  int code = -1;
  std::string out, err;
  std::vector<Frame> frames;  // from --trace
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }

// Lines that do not match the frame pattern in both numbers are skipped, so other output may stand
// between the frames. Without --trace the result is empty.
std::vector<Frame> ParseTrace(const std::string& out) {
  std::vector<Frame> frames;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    Frame f;
    if (std::sscanf(line.c_str(), "frame %ld player %d", &f.retrace, &f.player) == 2) frames.push_back(f);
  }
  return frames;
}

// Widens a 6-bit value to 8 bits by repeating its top two bits at the bottom, so that 0 stays 0
// and 63 becomes 252 | 3 = 255. The value must not exceed 63.
uint8_t Expand6(uint8_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

// The display colour of each palette entry of the picture file (its last
// 768 bytes), as the 6-bit palette shows it.
std::vector<uint32_t> DisplayColours(const std::string& pcx) {
  std::vector<uint32_t> colours(256);
  // The file must hold at least 768 bytes, or this points before its start. A stored component of
  // 200 becomes 50 in six bits and is shown as 200 | 3 = 203.
  const auto* pal = reinterpret_cast<const uint8_t*>(pcx.data() + pcx.size() - 768);
  for (int i = 0; i < 256; ++i) {
    colours[i] = kBlack | Expand6(pal[i * 3] >> 2) << 16 | Expand6(pal[i * 3 + 1] >> 2) << 8 |
                 Expand6(pal[i * 3 + 2] >> 2);
  }
  return colours;
}

// 0xAARRGGBB pixels of a PNG, empty when it can't be read.
std::vector<uint32_t> LoadPng(const fs::path& p) {
  std::vector<uint32_t> px;
  SDL_Surface* loaded = IMG_Load(p.c_str());
  SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  // A picture of another size also gives an empty result, which callers detect by the pixel count.
  // Rows are found through the pitch because a surface may pad them. Both surfaces may be null
  // when they are freed, which SDL permits.
  if (s && s->w == kWidth && s->h == kHeight) {
    for (int y = 0; y < kHeight; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      px.insert(px.end(), row, row + kWidth);
    }
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(loaded);
  return px;
}

// Gives each test its own scratch directory with fresh copies of the three data files, so that a
// test can damage them freely. Run starts the intro there as a child process and returns its exit
// code, output and parsed frames; files it captures stay in the directory until TearDown.
class IntroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it can't be a string literal.
    char pattern[] = "/tmp/intro_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const fs::path bin = fs::path(TANDRILO_PROGRAM).parent_path();
    for (const char* name : {"TANDRILO.MOD", "tandrilo.pcx", "GLYF.FON"}) fs::copy_file(bin / name, dir_ / name);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the intro with these options. BLASTER is left unset without a
  // value; noFreeHandles opens more descriptors than the process may have.
  Result Run(std::vector<std::string> options, const std::optional<std::string>& blaster = {},
             bool noFreeHandles = false) {
    std::vector<std::string> args = {TANDRILO_PROGRAM};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      // SDL and BLASTER settings of the caller's environment are dropped, so that the outcome
      // depends on the values added below and not on the machine.
      if (var.rfind("SDL_", 0) != 0 && var.rfind("BLASTER=", 0) != 0) env.push_back(var);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    if (blaster) env.push_back("BLASTER=" + *blaster);
    // These pointers lead into the strings of args and env, so neither vector may change between
    // here and execve. Both lists need the closing null.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();

    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      // Output goes to files instead of pipes, so the child can't block on a full pipe while the
      // parent waits for it to end.
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      if (noFreeHandles) {
        // Descriptors numbered above a low limit stay open across exec.
        const int null = open("/dev/null", O_RDONLY);
        // The copies must be made before the limit drops, because dup2 refuses a number at or
        // above it. The 20 descriptors from 200 to 219 outnumber the 16 then permitted.
        for (int fd = 200; fd < 220; ++fd) dup2(null, fd);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      alarm(300);  // a hung intro ends the test instead of stalling it
      execve(argv[0], argv.data(), envp.data());
      // Leaves without the exit handlers and buffered output inherited from the test process. Code
      // 127 means the program could not be started, 126 that the directory could not be entered.
      _exit(127);
    }
    Result r;
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal is mapped as a shell does it: the alarm above, SIGALRM or 14, gives 142.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    r.frames = ParseTrace(r.out);
    return r;
  }

  // The retrace of the first scroller frame, after the fade-in.
  long FirstFrameRetrace() {
    // Measures the length of the fade-in instead of assuming it. Should the fade-in last beyond
    // retrace 40, the pending Escape still lets one frame through, so the result holds. A run
    // without frames gives -1.
    const Result r = Run({"--trace", "--key", "40:Escape"});
    return r.frames.empty() ? -1 : r.frames.front().retrace;
  }

  fs::path dir_;
};

TEST_F(IntroTest, FailuresEndWithTheirMessageAndExitCode) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    std::optional<std::string> blaster;
    bool noFreeHandles;
    int code;
    std::string message;
    bool shown;  // frames were shown before the failure
  };
  const auto none = [](const fs::path&) {};
  const std::string sb = "SB_Setup returned this error: the BLASTER variable ";
  const Case cases[] = {
      {"font missing", [](const fs::path& d) { fs::remove(d / "GLYF.FON"); }, {}, false, 1,
       "Error loading font GLYF.FON", true},
      {"module missing", [](const fs::path& d) { fs::remove(d / "TANDRILO.MOD"); }, {}, false, 1,
       "ERROR loading MOD:  TANDRILO.MOD: No such file or directory\n", false},
      {"module broken", [](const fs::path& d) { WriteAll(d / "TANDRILO.MOD", std::string(3000, 'x')); }, {}, false, 1,
       "ERROR loading MOD:  TANDRILO.MOD: unsupported module format\n", false},
      {"BLASTER without DMA", none, "A220 I5", false, 1, sb + "gives no DMA channel (D) \n", false},
      {"BLASTER without port", none, "I5 D1", false, 1, sb + "gives no port address (A) \n", false},
      {"BLASTER unknown setting", none, "A220 I5 D1 Q3", false, 1, sb + "names an unknown setting \n", false},
      {"BLASTER bad number", none, "A22G I5 D1", false, 1, sb + "is malformed \n", false},
      {"BLASTER letter without number", none, "A220 I D1", false, 1, sb + "is malformed \n", false},
      {"BLASTER interrupt out of range", none, "A220 I99 D1", false, 1, sb + "has a value out of range \n", false},
      {"BLASTER port not on a boundary", none, "A225 I5 D1", false, 1, sb + "has a value out of range \n", false},
      {"no free handles", none, {}, true, 0, "No XMS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework prepares the directory once per test, not per row. Renewing it by hand keeps
    // the damage of one row from reaching the next.
    TearDown();
    SetUp();
    c.damage(dir_);
    // The capture at retrace 1 tells whether the screen was running before the failure. With the
    // font missing it exists although no scroller frame was traced, as the font fails after the
    // screen has come up.
    const Result r = Run({"--trace", "--capture", "1:first.png", "--key", "60:Escape"}, c.blaster, c.noFreeHandles);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.message);
    EXPECT_TRUE(r.frames.empty());
    // The set-up failures come before the screen shows anything.
    EXPECT_EQ(fs::exists(dir_ / "first.png"), c.shown);
  }
}

TEST_F(IntroTest, WellFormedOrMissingBlasterPlays) {
  // An unset variable and an empty one are separate cases, and both must play. The last value
  // shows that lower-case letters are accepted.
  for (const std::optional<std::string>& blaster : {std::optional<std::string>{}, std::optional<std::string>{""},
                                                   std::optional<std::string>{"A220 I5 D1 H5 P330 T6"},
                                                   std::optional<std::string>{"a240 i7 d3"}}) {
    SCOPED_TRACE(blaster.value_or("(unset)"));
    const Result r = Run({"--trace", "--key", "30:Escape"}, blaster);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(r.frames.empty());
  }
}

TEST_F(IntroTest, BrokenPictureLeavesTheScreenBlack) {
  const std::string picture = ReadAll(dir_ / "tandrilo.pcx");
  std::string sixteenColours = picture;
  sixteenColours[3] = 4;  // bits per pixel
  std::string noPalette = picture;
  // The palette takes the last 768 bytes, so its marker is the byte just before them, at size -
  // 769.
  noPalette[picture.size() - 769] = 0;  // the palette marker
  // No value stands for a missing file; the others replace the picture with damaged data.
  const std::optional<std::string> cases[] = {std::nullopt, sixteenColours, noPalette,
                                              picture.substr(0, picture.size() / 2), std::string(5000, '\xC1')};
  for (const auto& c : cases) {
    SCOPED_TRACE(c ? c->size() : 0);
    fs::remove(dir_ / "tandrilo.pcx");
    if (c) WriteAll(dir_ / "tandrilo.pcx", *c);
    const Result r = Run({"--trace", "--capture", "30:frame.png", "--key", "30:Escape"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(r.frames.empty());
    const std::vector<uint32_t> px = LoadPng(dir_ / "frame.png");
    // Stops here if the capture is missing or has the wrong size, as the count below would then
    // say nothing about colours.
    ASSERT_EQ(px.size(), size_t{kWidth * kHeight});
    // The band and its texts are black too, although the scroller keeps running.
    EXPECT_EQ(std::count(px.begin(), px.end(), kBlack), kWidth * kHeight);
  }
}

TEST_F(IntroTest, ScrollerRunsFrom640ToMinus3000AndStartsAgain) {
  const Result r = Run({"--trace", "--key", "3700:Escape"});
  EXPECT_EQ(r.code, 0);
  // More than one pass is needed: the frame at index 3641 is the first of the second pass and is
  // read below.
  ASSERT_GT(r.frames.size(), 3643u);
  EXPECT_EQ(r.frames.front().player, 640);
  for (size_t i = 1; i < r.frames.size(); ++i) {
    const Frame& before = r.frames[i - 1];
    const Frame& f = r.frames[i];
    ASSERT_EQ(f.retrace, before.retrace + 1) << "one frame per retrace";
    // Both ends are shown: 640 down to -3000 makes 3641 positions, and the frame after -3000 is at
    // 640 again.
    ASSERT_EQ(f.player, before.player == -3000 ? 640 : before.player - 1) << "frame " << i;
  }
  // One pass is 3641 frames; the key after retrace 3700 is seen one frame later.
  EXPECT_EQ(r.frames[3641].player, 640);
  EXPECT_EQ(r.frames.back().retrace, 3701);
}

// Keys are given as retrace:name and take effect one frame later. If another key ended the intro,
// the last frame would come too early: the "a" at first + 1 would stop it at first + 2, not at
// first + 11.
TEST_F(IntroTest, OnlyEscapeOrClosingTheWindowEndsTheIntro) {
  const long first = FirstFrameRetrace();
  ASSERT_GT(first, 2) << "the fade-in takes retraces";
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    long lastFrame;  // retrace of the last scroller frame
  };
  const Case cases[] = {
      // Seen at the first loop pass: the texts are drawn once.
      {"Escape during the fade-in", {"2:Escape"}, first},
      {"other keys, then Escape",
       {std::to_string(first + 1) + ":a", std::to_string(first + 2) + ":Return",
        std::to_string(first + 3) + ":alt+]", std::to_string(first + 4) + ":Right",
        std::to_string(first + 5) + ":F1", std::to_string(first + 10) + ":Escape"},
       first + 11},
      {"window closed", {std::to_string(first + 5) + ":quit"}, first + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--trace"};
    for (const std::string& k : c.keys) {
      args.push_back("--key");
      args.push_back(k);
    }
    args.push_back("--key");
    args.push_back("500:Escape");  // only reached when a key went unseen
    const Result r = Run(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.frames.front().player, 640);
    EXPECT_EQ(r.frames.back().retrace, c.lastFrame);
  }
}

// The band as palette indexes at a scroller position: colour 4, with the
// three texts' glyph pixels in colour 8, clipped at both screen edges.
std::vector<uint8_t> ExpectedBand(int player, const std::string& font) {
  // Starting from a filled band lets the loops below skip pixels outside the screen.
  std::vector<uint8_t> band(kWidth * kBandHeight, 4);
  const struct {
    const char* text;
    int x;
  } texts[] = {{intro::kText1, player},
               {intro::kText2, player + intro::kText2Offset},
               {intro::kText3, player + intro::kText3Offset}};
  for (const auto& t : texts) {
    for (size_t i = 0; t.text[i]; ++i) {
      // The font holds two leading bytes, then 16 bytes per character, one for each row, so "A"
      // (65) starts at 2 + 65 * 16 = 1042. The cast keeps characters above 127 from giving a
      // negative offset.
      const auto* glyph = reinterpret_cast<const uint8_t*>(font.data() + 2 + static_cast<uint8_t>(t.text[i]) * 16);
      for (int row = 0; row < kBandHeight; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
          const int x = t.x + static_cast<int>(i) * 8 + bit;
          // The shift binds before the mask, so bit 0 picks the top bit of the row, its leftmost
          // pixel. With the first text at 600, its sixth character would start at x = 640 and is
          // cut off.
          if (x >= 0 && x < kWidth) band[row * kWidth + x] = glyph[row] & 0x80 >> bit ? 8 : 4;
        }
      }
    }
  }
  return band;
}

TEST_F(IntroTest, CapturedFramesShowThePictureTheBandAndTheTexts) {
  const long first = FirstFrameRetrace();
  ASSERT_GT(first, 0);
  // Text 1 entering, cut at both edges, texts 2 and 3 together, and the
  // empty band once the last text has left.
  const int players[] = {600, 1, -100, -1500, -2860, -3000};
  // Escape falls on the retrace of the last capture, position -3000. As a key is seen one frame
  // later, that frame is still shown and saved.
  std::vector<std::string> args = {"--key", std::to_string(first + 640 + 3000) + ":Escape"};
  for (int p : players) {
    args.push_back("--capture");
    // The scroller stands at 640 on the first frame and moves one pixel per retrace, so position p
    // comes 640 - p retraces later: 600 after 40, -3000 after 3640.
    args.push_back(std::to_string(first + 640 - p) + ":" + std::to_string(p) + ".png");
  }
  ASSERT_EQ(Run(args).code, 0);

  const std::string pcx = ReadAll(dir_ / "tandrilo.pcx");
  const std::string font = ReadAll(dir_ / "GLYF.FON");
  const std::vector<uint32_t> colour = DisplayColours(pcx);
  // The picture through an independent decoder.
  SDL_Surface* picture = IMG_Load((dir_ / "tandrilo.pcx").c_str());
  ASSERT_NE(picture, nullptr);
  // With 8 bits per pixel the decoded bytes are palette indexes. They are looked up in the same
  // table as the band, so the decoder's own palette plays no part.
  ASSERT_EQ(picture->format->BitsPerPixel, 8);
  for (int p : players) {
    SCOPED_TRACE(p);
    const std::vector<uint32_t> px = LoadPng(dir_ / (std::to_string(p) + ".png"));
    ASSERT_EQ(px.size(), size_t{kWidth * kHeight});
    const std::vector<uint8_t> band = ExpectedBand(p, font);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool inBand = y >= kBandY && y < kBandY + kBandHeight;
        const uint8_t index = inBand ? band[(y - kBandY) * kWidth + x]
                                     : static_cast<const uint8_t*>(picture->pixels)[y * picture->pitch + x];
        // The increment is reached only for a differing pixel, so wrong counts them all while just
        // the first is reported with its place.
        if (px[y * kWidth + x] != colour[index] && wrong++ == 0) {
          ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  SDL_FreeSurface(picture);
}

}  // namespace
