/*
 * Turns the command line into file-level flags and two lists, then acts on them while the intro
 * runs. ParseCommandLine has to come first, because it fills the settings that StartOptions passes
 * to the display. StartOptions installs a retrace hook only when a capture or key press was asked
 * for; from then on OnRetrace matches each retrace number against both lists, saving frames as PNG
 * files and pushing SDL events. TraceFrame works apart from the hook: the main loop calls it after
 * each frame.
 */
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
  // strtol reports overflow only through errno and does not clear it on success, so an old value
  // would reject a good number.
  errno = 0;
  retrace = std::strtol(arg, &end, 10);
  if (end == arg || *end != ':' || retrace < 1 || errno != 0) return false;
  // Only the first colon splits, so "5:a:b.png" gives retrace 5 and the file name "a:b.png".
  rest = end + 1;
  return !rest.empty();
}

bool AddKey(const char* arg) {
  long retrace;
  std::string name;
  if (!SplitRetrace(arg, retrace, name)) return false;
  Uint16 mod = 0;
  // A bare "alt+" is left whole and goes to the key lookup as it stands.
  if (name.rfind("alt+", 0) == 0 && name.size() > 4) {
    mod = KMOD_LALT;
    name.erase(0, 4);
  }
  // With Alt held, "quit" is not special and is looked up as a key name like the rest.
  if (name == "quit" && mod == 0) {
    keys.push_back({retrace, SDLK_UNKNOWN, 0});
    return true;
  }
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  // SDLK_UNKNOWN must not reach the list from here, since Press would take it as closing the
  // window.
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

// The event joins SDL's queue, which copies it, so the local variable may go out of scope. Only
// the key-down is sent, with no release after it.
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
  // The surface borrows the frame's pixels without copying them, and freeing it leaves them alone.
  // SDL wants a non-const pointer, but saving only reads. One row is 640 * 4 = 2560 bytes.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame), kScreenWidth, kScreenHeight, 32,
                                                      kScreenWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s || IMG_SavePNG(s, c.file.c_str()) != 0) {
    std::fprintf(stderr, "tandrilo: cannot save %s: %s\n", c.file.c_str(), SDL_GetError());
  }
  SDL_FreeSurface(s);
}

// Entries are not used up or sorted: both lists are scanned at each retrace, so several captures
// and keys may share a number and run in command-line order.
void OnRetrace(long retrace, const uint32_t* frame) {
  for (const Capture& c : captures) {
    if (c.retrace == retrace) Save(c, frame);
  }
  for (const KeyPress& k : keys) {
    if (k.retrace == retrace) Press(k);
  }
}

// Prints a bad command line's message, in the words the farm's programs use,
// and returns the exit status 2.
int BadCommandLine(const std::string& message) {
  std::fprintf(stderr, "tandrilo: %s\nTry 'tandrilo --help' for more information.\n", message.c_str());
  return 2;
}

}  // namespace

int ParseCommandLine(int argc, char** argv) {
  // Values from 256 up lie above any single character, so optopt tells a long option from a short
  // one.
  enum { kFullScreen = 256, kHelp, kTrace, kCapture, kKey };
  static const option kOptions[] = {
      {"fullscreen", no_argument, nullptr, kFullScreen}, {"help", no_argument, nullptr, kHelp},
      {"trace", no_argument, nullptr, kTrace},           {"capture", required_argument, nullptr, kCapture},
      {"key", required_argument, nullptr, kKey},         {nullptr, 0, nullptr, 0},
  };
  auto invalid = [](const char* name, const char* expected) {
    return BadCommandLine("invalid value '" + std::string(optarg) + "' for option '" + name + "' (" + expected + ")");
  };
  auto nameOf = [&](int val) {
    for (const option* o = kOptions; o->name; ++o)
      if (o->val == val) return std::string("--") + o->name;
    return "-" + std::string(1, static_cast<char>(val));
  };
  // In glibc, 0 makes getopt_long start its scan afresh; opterr = 0 below silences its own
  // messages, leaving BadCommandLine to print the only one.
  optind = 0;
  opterr = 0;
  int c;
  // ":" first: a missing value is told apart from an unknown option.
  while ((c = getopt_long(argc, argv, ":", kOptions, nullptr)) != -1) {
    switch (c) {
      case kFullScreen: fullScreen = true; break;
      case kHelp: std::fputs(kUsage, stdout); return 0;
      case kTrace: trace = true; break;
      case kCapture:
        if (!AddCapture(optarg)) return invalid("--capture", "R:FILE");
        break;
      case kKey:
        if (!AddKey(optarg)) return invalid("--key", "R:KEY");
        break;
      case ':': return BadCommandLine("option '" + nameOf(optopt) + "' requires an argument");
      default: {  // '?': an unknown option, or a value given to a flag
        // For "--trace=1" getopt_long puts the option's own value, kTrace, in optopt.
        if (optopt >= kFullScreen) return BadCommandLine("option '" + nameOf(optopt) + "' doesn't allow an argument");
        if (optopt != 0) return BadCommandLine("unrecognized option '" + nameOf(optopt) + "'");
        // An unknown long option leaves optopt at 0, so its name comes from the argument just
        // passed: "--foo=3" is reported as "--foo".
        const std::string given = argv[optind - 1];
        return BadCommandLine("unrecognized option '" + given.substr(0, given.find('=')) + "'");
      }
    }
  }
  // getopt_long moves plain arguments behind the options, so optind now points at the first of
  // them.
  if (optind < argc) return BadCommandLine("unexpected argument '" + std::string(argv[optind]) + "'");
  return -1;
}

void StartOptions() {
  SetFullScreen(fullScreen);
  if (!captures.empty() || !keys.empty()) SetRetraceHook(OnRetrace);
}

void TraceFrame(int player) {
  if (!trace) return;
  std::printf("frame %ld player %d\n", RetraceCount(), player);
  // Flushed per line, so a reader on a pipe sees each frame at once.
  std::fflush(stdout);
}

}  // namespace intro
