#include "intro/options.h"

#include "intro/svgakit.h"

#include <SDL.h>
#include <SDL_image.h>
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace intro {
namespace {

struct Capture {
  long retrace;
  std::string file;
};

struct KeyPress {
  long retrace;
  SDL_Keycode key;  // SDLK_UNKNOWN: close the window
  Uint16 mod;
};

bool fullScreen = false;
bool trace = false;
std::vector<Capture> captures;
std::vector<KeyPress> keys;

constexpr char kUsage[] =
    "Usage: tandrilo [OPTION]...\n"
    "Shows the Tandrilo intro: a picture fades in, a module tune plays and three\n"
    "lines of text scroll across the screen until Escape is pressed.\n"
    "Run it in the directory that holds TANDRILO.MOD, tandrilo.pcx and GLYF.FON.\n"
    "BLASTER, when set, must be a Sound Blaster setting such as \"A220 I5 D1 T6\";\n"
    "without it the default audio device plays the tune.\n"
    "\n"
    "  --fullscreen      use the whole screen instead of a 640 x 480 window\n"
    "  --help            show this help and exit\n"
    "\n"
    "For tests and the curious (retraces count from 1 over the whole run, fades\n"
    "included):\n"
    "  --trace           print \"frame R player P\" for each scroller frame shown\n"
    "  --capture R:FILE  save the frame shown at retrace R as a PNG picture\n"
    "  --key R:KEY       press KEY after retrace R: an SDL key name (Escape, Right,\n"
    "                    F1, a), \"alt+\" in front to hold Alt, or \"quit\" to close\n"
    "                    the window; --key 600:Escape ends the intro by itself\n"
    "\n"
    "Exit status: 0 after Escape or \"No XMS\"; 1 when the sound device, the\n"
    "module, the font or the display fails; 2 for a bad option.\n";

// Splits "R:REST"; false unless R is a positive number.
bool SplitRetrace(const char* arg, long& retrace, std::string& rest) {
  char* end = nullptr;
  errno = 0;
  retrace = std::strtol(arg, &end, 10);
  if (end == arg || *end != ':' || retrace < 1 || errno != 0) return false;
  rest = end + 1;
  return !rest.empty();
}

bool AddKey(const char* arg) {
  long retrace;
  std::string name;
  if (!SplitRetrace(arg, retrace, name)) return false;
  Uint16 mod = 0;
  if (name.rfind("alt+", 0) == 0 && name.size() > 4) {
    mod = KMOD_LALT;
    name.erase(0, 4);
  }
  if (name == "quit" && mod == 0) {
    keys.push_back({retrace, SDLK_UNKNOWN, 0});
    return true;
  }
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  if (key == SDLK_UNKNOWN) return false;
  keys.push_back({retrace, key, mod});
  return true;
}

bool AddCapture(const char* arg) {
  Capture c;
  if (!SplitRetrace(arg, c.retrace, c.file)) return false;
  captures.push_back(c);
  return true;
}

void Press(const KeyPress& k) {
  SDL_Event e{};
  if (k.key == SDLK_UNKNOWN) {
    e.type = SDL_QUIT;
  } else {
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k.key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k.key);
    e.key.keysym.mod = k.mod;
  }
  SDL_PushEvent(&e);
}

void Save(const Capture& c, const uint32_t* frame) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame), kScreenWidth, kScreenHeight, 32,
                                                      kScreenWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s || IMG_SavePNG(s, c.file.c_str()) != 0) {
    std::fprintf(stderr, "tandrilo: cannot save %s: %s\n", c.file.c_str(), SDL_GetError());
  }
  SDL_FreeSurface(s);
}

void OnRetrace(long retrace, const uint32_t* frame) {
  for (const Capture& c : captures) {
    if (c.retrace == retrace) Save(c, frame);
  }
  for (const KeyPress& k : keys) {
    if (k.retrace == retrace) Press(k);
  }
}

}  // namespace

int ParseCommandLine(int argc, char** argv) {
  enum { kFullScreen = 1, kHelp, kTrace, kCapture, kKey };
  static const option kOptions[] = {
      {"fullscreen", no_argument, nullptr, kFullScreen}, {"help", no_argument, nullptr, kHelp},
      {"trace", no_argument, nullptr, kTrace},           {"capture", required_argument, nullptr, kCapture},
      {"key", required_argument, nullptr, kKey},         {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1) {
    bool ok = true;
    switch (c) {
      case kFullScreen: fullScreen = true; break;
      case kHelp: std::fputs(kUsage, stdout); return 0;
      case kTrace: trace = true; break;
      case kCapture: ok = AddCapture(optarg); break;
      case kKey: ok = AddKey(optarg); break;
      default:
        std::fprintf(stderr, "tandrilo: unknown option '%s'\n", argv[optind - 1]);
        ok = false;
        break;
    }
    if (!ok) {
      if (c == kCapture || c == kKey) std::fprintf(stderr, "tandrilo: bad value '%s'\n", optarg);
      std::fputs("Try 'tandrilo --help'.\n", stderr);
      return 2;
    }
  }
  if (optind < argc) {
    std::fprintf(stderr, "tandrilo: unexpected argument '%s'\nTry 'tandrilo --help'.\n", argv[optind]);
    return 2;
  }
  return -1;
}

void StartOptions() {
  SetFullScreen(fullScreen);
  if (!captures.empty() || !keys.empty()) SetRetraceHook(OnRetrace);
}

void TraceFrame(int player) {
  if (!trace) return;
  std::printf("frame %ld player %d\n", RetraceCount(), player);
  std::fflush(stdout);
}

}  // namespace intro
